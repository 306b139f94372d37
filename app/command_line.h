// The zaphive program's options. None of them changes the game; they choose how the window and
// the speaker start, where the installed command keeps the player's files, and whether a game
// is recorded or a recording played.
#pragma once

#include <optional>
#include <string>
#include <vector>

// What the real host is started with.
struct SdlRunOptions {
  std::string record;       // write a recording of the game to this file
  std::string replay;       // play this recording instead of taking input
  bool headless = false;    // with replay: no window, no sound, as fast as it goes
  bool fullscreen = false;  // start in full screen; Alt+Enter and F11 still switch
  bool sound = true;        // false: no audio device is opened, the silent timer keeps the time
  // From the settings file unless the command line says otherwise.
  int volume = 100;  // percent; 0 opens no device, as sound off does
  bool pause_on_focus_loss = true;
  bool smooth = false;             // smooth scaling instead of sharp
  int window_w = 0, window_h = 0;  // 0: a size that fits the desktop
  // Set by the installed command: the folder of the shipped pictures. The game then plays in the
  // player's own folder, and a fatal report stays on the screen until a key whatever the
  // terminal.
  std::string installed_pictures;
};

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

// What the player changed while playing, for the settings file; unset: as it started.
struct SdlRunChanges {
  bool window_opened = false;  // nothing else is set unless the game got as far as its window
  std::optional<bool> fullscreen;
  std::optional<int> window_w, window_h;
  std::optional<int> volume;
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
