// A bee that collided inside the man's box stings him; anywhere else it is taken off its new
// square so that the step can be undone.
#include "game/bees/bees.h"
#include "game/shared/bee_table.h"
#include "game/shared/death_sequence.h"
#include "game/shared/geometry.h"
#include "game/shared/pictures.h"
#include "pc/screen.h"

void StingCheck(int16_t i) {
  // The bee's middle column against the man's box, single precision as the bee table is.
  const float c = BeeX[i] + kBeeMiddle;
  if (c >= kStingBox.left && c <= kStingBox.right && BeeY[i] >= kStingBox.top &&
      BeeY[i] <= kStingBox.bottom) {
    DeathSequence();
    return;
  }
  // The frame still holds its value from the start of the step, so this is the moving picture.
  if (BeeFrame[i] == 1.0f) DrawPicture(BeeX[i], BeeY[i], BEE3, DrawAction::Xor);
  if (BeeFrame[i] == 0.0f) DrawPicture(BeeX[i], BeeY[i], BEE2, DrawAction::Xor);
}
