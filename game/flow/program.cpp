// The whole program on one host: pictures, the title once, then games until the player stops.
// The normal end and a close arrive here as ProgramEnd, every failure as FatalErrorRaised; this
// is the one place that reports a failure.
#include "game/flow/game.h"
#include "game/flow/high_score_file.h"
#include "game/shared/game_state.h"
#include "game/shared/pictures.h"
#include "pc/fatal.h"
#include "pc/fatal_report.h"
#include "pc/power_on.h"
#include "pc/program_end.h"

int RunToTheEnd(const std::function<void()>& part) {
  try {
    part();
    return -1;
  } catch (const ProgramEnd& end) {
    CloseHighScoreFile();
    return end.status;
  } catch (const FatalErrorRaised& fatal) {
    // Closed first, so another game is not kept from the record while the report waits.
    CloseHighScoreFile();
    return ReportFatalError(fatal);
  }
}

int RunZaphive(Host& host) {
  StartPc(host);
  ResetGameState();
  return RunToTheEnd([] {
    LoadPictures();
    TitleScreen();
    for (;;) {
      StartGame();
      GameOverScreen();
    }
  });
}
