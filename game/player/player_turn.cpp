// The player's slice after every bee step: the crosshair follows the mouse and a single press
// fires a shot at the bees and, unluckily, at the man.
#include "game/player/player.h"
#include "game/shared/bee_table.h"
#include "game/shared/death_sequence.h"
#include "game/shared/game_state.h"
#include "game/shared/geometry.h"
#include "game/shared/pictures.h"
#include "pc/clock.h"
#include "pc/screen.h"
#include "pc/text.h"
#include "pc/tones.h"

namespace {

// Mouse x is in half pixels; an odd value puts the picture on a half, which drawing rounds.
void XorCrosshair() {
  DrawPicture(static_cast<float>(MouseX - kCrosshairOffsetX) / 2.0f,
              static_cast<float>(MouseY - kCrosshairOffsetY), AIM, DrawAction::Xor);
}

void XorFlash() {
  DrawPicture(static_cast<float>(MouseX - kFlashOffsetX) / 2.0f,
              static_cast<float>(MouseY - kFlashOffsetY), POW, DrawAction::Xor);
}

bool BeeHit(int i, float px) {
  return BeeX[i] <= px && static_cast<double>(px) <= static_cast<double>(BeeX[i]) + 14.0 &&
         RoundToPixel(BeeY[i]) <= PressY &&
         PressY <= RoundToPixel(static_cast<double>(BeeY[i]) + 14.0) && BeeAlive[i] != 0.0f;
}

void KillBee(int i, float& TurnStart) {
  PlayTone(500, 2.0f);
  PlayTone(300, 1.0f);
  PlayTone(400, 2.0f);
  XorCrosshair();
  DrawPicture(BeeX[i], BeeY[i], BlankTile, DrawAction::Pset);
  TurnStart = ClockSeconds();
  WaitSeconds(0.15f, TurnStart);
  XorCrosshair();
  BeeX[i] = 0.0f;
  BeeY[i] = 0.0f;
  BeeAlive[i] = 0.0f;
  WaveKills = WaveKills + 1;
  TotalKills = TotalKills + 1;
  SetTextColour(2);
  MoveTextCursor(25, 1);
  PrintText("Number of Bees killed ", false);
  PrintNumber(TotalKills);
}

// The flash shows at the crosshair; the tests use where the press was made.
void FireShot(float& TurnStart) {
  XorFlash();
  TurnStart = ClockSeconds();
  WaitSeconds(0.01f, TurnStart);
  XorFlash();

  const float px = static_cast<float>(PressX) / 2.0f;
  for (int i = 0; i < 4; ++i) {
    if (BeeHit(i, px)) KillBee(i, TurnStart);
  }
  if (kShotBox.left <= px && px <= kShotBox.right && kShotBox.top <= PressY &&
      PressY <= kShotBox.bottom)
    DeathSequence();
  PlayTone(57, 0.5f);
}

}  // namespace

void PlayerTurn() {
  float TurnStart = ClockSeconds();
  int16_t LeftDown = 0, RightDown = 0;
  for (;;) {
    XorCrosshair();
    MouseStatus(LeftDown, RightDown, MouseX, MouseY);
    // Keeps the crosshair and the flash on the screen; the driver keeps its own position.
    if (MouseY > kPullInBottom) MouseY = MouseY - kPullInStepY;
    if (MouseX > kPullInRight) MouseX = MouseX - kPullInStepX;
    if (MouseY < kPullInTop) MouseY = MouseY + kPullInStepY;
    if (MouseX < kPullInLeft) MouseX = MouseX + kPullInStepX;
    XorCrosshair();
    MousePressInfo(PressCount, PressX, PressY);
    // Several presses since the last query are lost.
    if (PressCount == 1) FireShot(TurnStart);
    if (ClockPassed(TurnStart, TurnTime)) return;
  }
}
