// The zaphive program: the game on the real PC. It sits above every folder: the game, the host
// on SDL and the recordings meet only here.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "game/flow/game.h"
#include "hosts/files/output_file.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/run_replay.h"
#include "hosts/replay/starting_record.h"
#include "hosts/sdl/sdl_host.h"
#include "program/command_line.h"
#include "program/player_folder.h"
#include "program/run_settings.h"
#include "program/settings.h"
#include "status/exit_status.h"

namespace {

// The files the extras would write are looked at before anything starts, so a refusal changes
// nothing: kExitWriteFailed with one line, or 0.
int RefuseOutputs(const CommandLine& line) {
  for (const std::string* path : {&line.options.record, &line.final_screen}) {
    if (path->empty()) continue;
    const std::string refusal = RefusedOutput(*path, line.options.replay);
    if (refusal.empty()) continue;
    std::fprintf(stderr, "zaphive: cannot write %s: %s\n", path->c_str(), refusal.c_str());
    return kExitWriteFailed;
  }
  return 0;
}

// Started by the installed command the game plays in the player's folder, and a replay in a
// scratch copy of it (set in *scratch), so that what it writes leaves the player's record alone.
std::string EnterInstalledFolder(const SdlRunOptions& options, std::string* scratch) {
  const std::string folder = PlayerFolderPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!options.replay.empty()) {
    return EnterScratchFolder(folder, options.installed_pictures, scratch);
  }
  if (folder.empty()) return "no home folder for the record";
  return EnterPlayerFolder(folder, options.installed_pictures);
}

// Run directly, a replay plays in the current folder as the game does; but one that brings the
// record file its game started from plays in a scratch copy of a folder that already holds a
// record, so that the record of whoever plays there is never replaced.
std::string EnterReplayFolder(CommandLine* line, std::string* scratch) {
  RecordingHeader header;
  if (line->options.replay.empty() || !ReadRecordingHeader(line->options.replay, &header).empty() ||
      !header.start_record || !HoldsRecordFile()) {
    return "";
  }
  AnchorPaths(line);
  return EnterScratchFolder(".", ".", scratch);
}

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
  // First of all, before SDL and the audio library start a thread that writes: a file size limit
  // or a reader that went away then fails a write with a message instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  CommandLine line = ParseCommandLine({argv + 1, argv + argc});
  if (line.action != CommandLine::Action::Play) return AnswerCommandLine(line);
  if (const int refused = RefuseOutputs(line); refused != 0) return refused;
  std::string scratch;
  std::string error;
  if (!line.options.installed_pictures.empty()) {
    AnchorPaths(&line);
    error = EnterInstalledFolder(line.options, &scratch);
  } else {
    error = EnterReplayFolder(&line, &scratch);
  }
  if (!error.empty()) {
    std::fprintf(stderr, "zaphive: %s\n", error.c_str());
    RemoveScratchFolder(scratch);
    return kExitFailure;
  }
  const int status = line.options.headless
                         ? RunReplayHeadless(RunZaphive, line.options.replay, line.final_screen)
                         : PlayWithSettings(&line);
  RemoveScratchFolder(scratch);
  return status;
}

#ifdef ZAPHIVE_SANITIZED_PROGRAM
// The window's system libraries (D-Bus, the GL driver, unloaded by then) leave blocks that
// LeakSanitizer reports at every end, which would turn the player's status 0 into 1. Our own code
// keeps its leak checks in the test programs.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
#endif
