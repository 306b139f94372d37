// The options the program shows, in the order it shows them: the one table that --help, the
// README's table of options and the man page's OPTIONS are held equal to. (--installed, which
// the installed command gives, is no option of the player's and is not shown.)
#pragma once

#include <string>
#include <string_view>

struct OptionRow {
  std::string_view name;      // "--volume"
  std::string_view argument;  // "N", or empty for an option that takes none
  std::string_view what;      // one line, as --help says it
};

inline constexpr OptionRow kOptions[] = {
    {"--fullscreen", "", "start in full screen"},
    {"--window", "", "start in a window (the default)"},
    {"--nosound", "", "play without opening a sound device"},
    {"--sound", "", "play with sound, whatever the settings say"},
    {"--volume", "N", "the speaker's volume, 0 to 100 (0 opens no sound device)"},
    {"--record", "FILE", "write a recording of the game to FILE"},
    {"--replay", "FILE", "play the recording FILE in the window"},
    {"--headless", "", "with --replay: no window, no sound, as fast as it goes"},
    {"--final-screen", "PNG", "with --headless: write the last screen to PNG"},
    {"--help", "", "show this help and exit"},
    {"--version", "", "show the version and exit"},
};

// "--volume N": the option as it is written.
std::string OptionSpelling(const OptionRow& row);

// The table as the usage lists it: "  --volume N     the speaker's volume, ..." a line each.
std::string OptionLines();
