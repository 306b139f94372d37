// One game: the play screen, the crosshair, the first wave, and the turn loop until the man dies.
#include "game/bees/bees.h"
#include "game/flow/game.h"
#include "game/player/player.h"
#include "game/shared/bee_table.h"
#include "game/shared/game_state.h"
#include "game/shared/geometry.h"
#include "game/shared/pictures.h"
#include "pc/screen.h"

void StartGame() {
  SetScreenMode(ScreenMode::Mode320x200);
  ClearScreen();
  DrawPicture(0, 0, STUNG, DrawAction::Xor);
  BeeStep = 16.0f;
  PlayerDead = 0;
  MouseX = kCrosshairStartX;
  MouseY = kCrosshairStartY;
  MouseSetPos(MouseX, MouseY);
  DrawPicture(static_cast<float>(MouseX - kCrosshairOffsetX) / 2.0f,
              static_cast<float>(MouseY - kCrosshairOffsetY), AIM, DrawAction::Xor);
  ReleaseWave();
  TotalKills = 0;
  TurnLoop();
}

void TurnLoop() {
  for (;;) {
    // The pace is chosen once per group of four passes; kills made meanwhile count at the next.
    switch (WaveKills) {
      case 0:
      case 1:
        TurnTime = 0.0f;
        break;
      case 2:
        TurnTime = 0.05f;
        break;
      case 3:
        TurnTime = 0.12f;
        break;
      case 4:
        ReleaseWave();  // the slice keeps the last pace until the next choice
        break;
      default:
        break;
    }
    for (int pass = 0; pass < 4; ++pass) {
      for (int16_t i = 0; i < 4; ++i) {
        if (BeeAlive[i] != 0.0f) MoveBee(i);
        if (PlayerDead != 0) return;
      }
    }
  }
}
