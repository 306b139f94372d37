// A bee that collided inside the man's box stings him; anywhere else it is taken off its new
// square so that the step can be undone.
#include "bees/bee_table.h"
#include "bees/bees.h"
#include "game/game.h"
#include "platform/pictures.h"
#include "platform/screen.h"

void StingCheck(int16_t i) {
  // The bee's middle column against the man's box, single precision as the bee table is.
  const float c = BeeX[i] + 7.0f;
  if (c >= 145.0f && c <= 180.0f && BeeY[i] >= 120.0f && BeeY[i] <= 190.0f) {
    DeathSequence();
    return;
  }
  // The frame still holds its value from the start of the step, so this is the moving picture.
  if (BeeFrame[i] == 1.0f) DrawPicture(BeeX[i], BeeY[i], BEE3, DrawAction::Xor);
  if (BeeFrame[i] == 0.0f) DrawPicture(BeeX[i], BeeY[i], BEE2, DrawAction::Xor);
}
