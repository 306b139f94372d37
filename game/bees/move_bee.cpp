// One bee step: flap, a clock-seeded direction, 16 pixels that way, and back again when the new
// square already shows something. The player's slice follows every step.
#include <cmath>

#include "game/bees/bees.h"
#include "game/player/player.h"
#include "game/shared/bee_table.h"
#include "game/shared/game_state.h"
#include "game/shared/pictures.h"
#include "pc/clock.h"
#include "pc/random.h"
#include "pc/screen.h"

namespace {

void XorAtBee(const PictureBuffer& picture, int16_t i) {
  DrawPicture(BeeX[i], BeeY[i], picture, DrawAction::Xor);
}

// The eight headings, d = 1..8, in steps of BeeStep; screen y grows downward.
struct Heading {
  float dx, dy;
};
constexpr Heading kHeadings[9] = {{0, 0}, {1, 0},  {-1, 0},  {0, 1}, {0, -1},
                                  {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// Diagonals move y first and undo x first, so each undo retraces its step backwards.
void Step(const Heading& h, int16_t i) {
  if (h.dy != 0) BeeY[i] = BeeY[i] + h.dy * BeeStep;
  if (h.dx != 0) BeeX[i] = BeeX[i] + h.dx * BeeStep;
}

void UndoStep(const Heading& h, int16_t i) {
  if (h.dx != 0) BeeX[i] = BeeX[i] - h.dx * BeeStep;
  if (h.dy != 0) BeeY[i] = BeeY[i] - h.dy * BeeStep;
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
  const Heading& heading = kHeadings[static_cast<int>(d)];

  XorAtBee(moving, i);
  Step(heading, i);
  // The bee is off the screen here, so the capture holds only what else is at the new place.
  CapturePicture(BeeX[i], BeeY[i], BeeX[i] + 14.0f, BeeY[i] + 14.0f, BeeBackdrop);
  XorAtBee(moving, i);
  if (SpriteCollides(moving, BeeBackdrop) != 0) {
    StingCheck(i);
    UndoStep(heading, i);
    XorAtBee(moving, i);
  }

  BeeFrame[i] = shows_bee2 ? 0.0f : BeeFrame[i] + 1.0f;
  PlayerTurn();
}
