// The zaphive program: the game on the real PC.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/game.h"
#include "platform/recording/run_replay.h"
#include "platform/sdl/sdl_host.h"

int main(int argc, char** argv) {
  SdlRunOptions options;
  std::string final_screen;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The next argument is taken as the file name whatever it looks like, so "--replay --headless"
    // replays a file called "--headless". As the last argument, the option has no file and falls
    // through to the usage message.
    if ((arg == "--record" || arg == "--replay") && i + 1 < argc) {
      (arg == "--record" ? options.record : options.replay) = argv[++i];
    } else if (arg == "--final-screen" && i + 1 < argc) {
      final_screen = argv[++i];
    } else if (arg == "--headless") {
      options.headless = true;
    } else {
      std::fprintf(
          stderr,
          "usage: zaphive [--record FILE | --replay FILE [--headless [--final-screen PNG]]]\n");
      return 2;
    }
  }
  // Tested after the loop, so --headless may stand before or after --replay on the command line.
  if (options.headless) {
    if (options.replay.empty()) {
      std::fprintf(stderr, "zaphive: --headless goes with --replay FILE\n");
      return 2;
    }
    return RunReplayHeadless(RunZaphive, options.replay, final_screen);
  }
  return RunOnSdl(RunZaphive, options);
}
