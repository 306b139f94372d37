// One bee step: flap, a clock-seeded direction, 16 pixels that way, and back again when the new
// square already shows something. The player's slice follows every step.
#include <cmath>

#include "bees/bee_table.h"
#include "bees/bees.h"
#include "game/game_state.h"
#include "platform/clock.h"
#include "platform/pictures.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "player/player.h"

namespace {

void XorAtBee(const PictureBuffer& picture, int16_t i) {
  DrawPicture(BeeX[i], BeeY[i], picture, DrawAction::Xor);
}

// Diagonals move y first and undo x first, so each undo retraces its step backwards.
void Step(float d, int16_t i) {
  const float s = BeeStep;
  if (d == 1.0f) {
    BeeX[i] = BeeX[i] + s;
  } else if (d == 2.0f) {
    BeeX[i] = BeeX[i] - s;
  } else if (d == 3.0f) {
    BeeY[i] = BeeY[i] + s;
  } else if (d == 4.0f) {
    BeeY[i] = BeeY[i] - s;
  } else if (d == 5.0f) {
    BeeY[i] = BeeY[i] + s;
    BeeX[i] = BeeX[i] + s;
  } else if (d == 6.0f) {
    BeeY[i] = BeeY[i] + s;
    BeeX[i] = BeeX[i] - s;
  } else if (d == 7.0f) {
    BeeY[i] = BeeY[i] - s;
    BeeX[i] = BeeX[i] - s;
  } else if (d == 8.0f) {
    BeeY[i] = BeeY[i] - s;
    BeeX[i] = BeeX[i] + s;
  }
}

void UndoStep(float d, int16_t i) {
  const float s = BeeStep;
  if (d == 1.0f) {
    BeeX[i] = BeeX[i] - s;
  } else if (d == 2.0f) {
    BeeX[i] = BeeX[i] + s;
  } else if (d == 3.0f) {
    BeeY[i] = BeeY[i] - s;
  } else if (d == 4.0f) {
    BeeY[i] = BeeY[i] + s;
  } else if (d == 5.0f) {
    BeeX[i] = BeeX[i] - s;
    BeeY[i] = BeeY[i] - s;
  } else if (d == 6.0f) {
    BeeX[i] = BeeX[i] + s;
    BeeY[i] = BeeY[i] - s;
  } else if (d == 7.0f) {
    BeeX[i] = BeeX[i] + s;
    BeeY[i] = BeeY[i] + s;
  } else if (d == 8.0f) {
    BeeX[i] = BeeX[i] - s;
    BeeY[i] = BeeY[i] + s;
  }
}

}  // namespace

void MoveBee(int16_t i) {
  // The picture shown now (Q) and the one the bee moves as (P).
  const bool shows_bee2 = BeeFrame[i] == 1.0f;
  const PictureBuffer& shown = shows_bee2 ? BEE2 : BEE3;
  const PictureBuffer& moving = shows_bee2 ? BEE3 : BEE2;

  XorAtBee(shown, i);
  XorAtBee(moving, i);

  RandomSeedFromClock(ClockSeconds());
  const float d = std::floor(NextRandom() * 8.0f) + 1.0f;

  XorAtBee(moving, i);
  Step(d, i);
  // The bee is off the screen here, so the capture holds only what else is at the new place.
  CapturePicture(BeeX[i], BeeY[i], BeeX[i] + 14.0f, BeeY[i] + 14.0f, BeeBackdrop);
  XorAtBee(moving, i);
  if (SpriteCollides(moving, BeeBackdrop) != 0) {
    StingCheck(i);
    UndoStep(d, i);
    XorAtBee(moving, i);
  }

  BeeFrame[i] = shows_bee2 ? 0.0f : BeeFrame[i] + 1.0f;
  PlayerTurn();
}
