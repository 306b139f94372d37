// The whole program on one host: pictures, the title once, then games until the player stops.
// Every end, normal or fatal, arrives here as ProgramEnd.
#include "game/game.h"
#include "game/high_score_file.h"
#include "game/shared/game_state.h"
#include "game/shared/pictures.h"
#include "platform/power_on.h"
#include "platform/program_end.h"

int RunZaphive(Host& host) {
  StartPc(host);
  ResetGameState();
  try {
    LoadPictures();
    TitleScreen();
    for (;;) {
      StartGame();
      GameOverScreen();
    }
  } catch (const ProgramEnd& end) {
    CloseHighScoreFile();
    return end.status;
  }
}
