// The zaphive program: the game on the real PC. It sits above every folder: the game, the host
// on SDL and the recordings meet only here.
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/player_folder.h"
#include "app/run_settings.h"
#include "app/settings.h"
#include "game/flow/game.h"
#include "hosts/replay/run_replay.h"
#include "hosts/sdl/sdl_host.h"

namespace {

// The game in its window with the player's settings: read before it starts, kept when it ends.
int PlayWithSettings(CommandLine* line) {
  const std::string path = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  std::vector<std::string> warnings;
  SettingsFile file;
  if (!path.empty()) file = ReadSettings(path, &warnings);
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "zaphive: %s\n", warning.c_str());
  ApplySettings(file.settings, line);
  SdlRunChanges changes;
  const int status = RunOnSdl(RunZaphive, line->options, &changes);
  if (!changes.window_opened) return status;
  const std::string problem = KeepSettings(file, SettingsAfterRun(file.settings, changes));
  if (!problem.empty()) std::fprintf(stderr, "zaphive: settings not kept: %s\n", problem.c_str());
  return status;
}

}  // namespace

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
      return kExitFailure;
    }
  }
  if (line.options.headless) {
    return RunReplayHeadless(RunZaphive, line.options.replay, line.final_screen);
  }
  return PlayWithSettings(&line);
}

#ifdef ZAPHIVE_SANITIZED_PROGRAM
// The window's system libraries (D-Bus, the GL driver, unloaded by then) leave blocks that
// LeakSanitizer reports at every end, which would turn the player's status 0 into 1. Our own code
// keeps its leak checks in the test programs.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
#endif
