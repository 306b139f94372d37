// The zaphive program: the game on the real PC.
#include <cstdio>
#include <cstdlib>

#include "game/game.h"
#include "platform/recording/run_replay.h"
#include "platform/sdl/command_line.h"
#include "platform/sdl/player_folder.h"
#include "platform/sdl/sdl_host.h"

int main(int argc, char** argv) {
  CommandLine line = ParseCommandLine({argv + 1, argv + argc});
  if (line.action != CommandLine::Action::Play) return AnswerCommandLine(line);
  if (!line.options.installed_pictures.empty()) {
    AnchorPaths(&line);
    const std::string folder = PlayerFolderPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    const std::string error = folder.empty()
                                  ? "no home folder for the record"
                                  : EnterPlayerFolder(folder, line.options.installed_pictures);
    if (!error.empty()) {
      std::fprintf(stderr, "zaphive: %s\n", error.c_str());
      return 1;
    }
  }
  if (line.options.headless) {
    return RunReplayHeadless(RunZaphive, line.options.replay, line.final_screen);
  }
  return RunOnSdl(RunZaphive, line.options);
}
