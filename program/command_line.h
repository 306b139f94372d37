// The zaphive program's options. None of them changes the game; they choose how the window and
// the speaker start, where the installed command keeps the player's files, and whether a game
// is recorded or a recording played.
#pragma once

#include <string>
#include <vector>

#include "hosts/sdl/run_options.h"

struct CommandLine {
  enum class Action { Play, Help, Version, UsageError };
  Action action = Action::Play;
  SdlRunOptions options;
  std::string final_screen;  // with a headless replay: where the last screen is written
  std::string error;         // for UsageError: what was wrong, one line
  // The settings the command line chose for this run, which the settings file then does not.
  struct Given {
    bool fullscreen = false, sound = false, volume = false;
  } given;
};

// Reads the arguments after the program's name; the last of --fullscreen and --window wins.
// Options that would be ignored or contradict each other are a usage error: --headless without
// --replay, --final-screen without --headless, --record with --replay.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The installed command plays in another folder: files named relative to where it was started
// are made absolute first.
void AnchorPaths(CommandLine* line);

// The usage text, ending in a newline.
std::string UsageText();
std::string VersionText();

// Answers --help (usage on stdout, 0), --version (stdout, 0) and a usage error (the error and
// the usage on stderr, 2). Only for actions other than Play.
int AnswerCommandLine(const CommandLine& line);
