// The fly-out of a new wave: large bees leave (50,50) one after another and turn into small
// flapping bees at their places, then all four drop one step.
#include "game/bees/bees.h"
#include "game/shared/bee_table.h"
#include "game/shared/game_state.h"
#include "game/shared/geometry.h"
#include "game/shared/pictures.h"
#include "pc/clock.h"
#include "pc/screen.h"

namespace {

void XorAtBee(const PictureBuffer& picture, int k) {
  DrawPicture(BeeX[k], BeeY[k], picture, DrawAction::Xor);
}

// One clock step: the animation's only pacing.
void Pause() {
  WaitSeconds(0.01f);
}

// Large bee `large` flies 10 pixels a pass to `final_x` while the bees before it flap.
void FlyOutFlapping(int large, float final_x) {
  do {
    for (int k = 0; k < large; ++k) XorAtBee(BEE2, k);
    XorAtBee(BEE, large);
    BeeX[large] = BeeX[large] + 10.0f;
    for (int k = 0; k < large; ++k) XorAtBee(BEE3, k);
    XorAtBee(BEE1, large);
    Pause();
    for (int k = 0; k < large; ++k) XorAtBee(BEE3, k);
    XorAtBee(BEE1, large);
    for (int k = 0; k < large; ++k) XorAtBee(BEE2, k);
    XorAtBee(BEE, large);
    Pause();
  } while (BeeX[large] != final_x);
}

// The large bee at `k` becomes a small one and the next large bee shows at (50,50).
void Land(int k) {
  XorAtBee(BEE, k);
  XorAtBee(BEE2, k);
  if (k < 3) XorAtBee(BEE, k + 1);
}

}  // namespace

void ReleaseWave() {
  WaveKills = 0;
  for (int k = 0; k < 4; ++k) BeeFrame[k] = 1.0f;
  DrawPicture(kWaveStartX, kWaveStartY, BEE, DrawAction::Xor);
  for (int k = 0; k < 4; ++k) BeeAlive[k] = 1.0f;
  for (int k = 0; k < 4; ++k) {
    BeeY[k] = kWaveStartY;
    BeeX[k] = kWaveStartX;
  }

  // Bee 0 flies alone, twice as fast.
  do {
    XorAtBee(BEE, 0);
    BeeX[0] = BeeX[0] + 20.0f;
    XorAtBee(BEE1, 0);
    Pause();
    XorAtBee(BEE1, 0);
    XorAtBee(BEE, 0);
    Pause();
  } while (BeeX[0] != kBeeHomeX[0]);
  Land(0);
  for (int k = 1; k < 4; ++k) {
    FlyOutFlapping(k, kBeeHomeX[k]);
    Land(k);
  }

  for (int k = 0; k < 4; ++k) XorAtBee(BEE2, k);
  for (int k = 0; k < 4; ++k) BeeY[k] = BeeY[k] + BeeStep;
  for (int k = 0; k < 4; ++k) XorAtBee(BEE3, k);
  Pause();
  for (int k = 0; k < 4; ++k) XorAtBee(BEE3, k);
  for (int k = 0; k < 4; ++k) XorAtBee(BEE2, k);
}
