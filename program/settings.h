// The player's settings, kept between runs in a short key = value file: how the window and the
// speaker start and whether the game pauses when the window loses the focus. Nothing here
// touches the game.
#pragma once

#include <string>
#include <vector>

struct Settings {
  bool fullscreen = false;
  int window_w = 0, window_h = 0;  // 0 x 0: a size that fits the desktop
  int volume = 100;                // percent
  bool pause_on_focus_loss = true;
  bool smooth = false;  // scaling: smooth instead of sharp
  bool sound = true;
  bool operator==(const Settings&) const = default;
};

inline constexpr int kSmallestWindow = 64;
inline constexpr int kLargestWindow = 16384;

// $XDG_CONFIG_HOME/zaphive/zaphive.conf when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/zaphive/zaphive.conf; "" when neither gives a place. Either may be null.
std::string SettingsPath(const char* xdg_config_home, const char* home);

// The file as it was read: its settings, its lines, and where each setting was last set.
struct SettingsFile {
  std::string path;
  Settings settings;
  bool exists = false;
  bool readable = false;  // it exists and was read whole: only then may it be written over
  std::vector<std::string> lines;
  std::vector<std::string> keys;  // per line: the setting it set, or "" for any other line
};

// Reads the file. A missing file gives the defaults; a damaged line is ignored with one message
// "FILE:LINE: why" in *warnings; an unreadable file gives the defaults and one message.
SettingsFile ReadSettings(const std::string& path, std::vector<std::string>* warnings);
// The same for a file's text already read.
SettingsFile ParseSettings(const std::string& path, const std::string& text,
                           std::vector<std::string>* warnings);

// Keeps `now` in the file: the lines of settings that changed get their new value, settings the
// file lacks are added, every other line stays as it was. A missing file is created with every
// setting and a comment for each. The file is replaced whole through a temporary file beside it,
// so a failure leaves it as it was; a file that could not be read is never written. Returns ""
// or the reason it could not be kept.
std::string KeepSettings(const SettingsFile& file, const Settings& now);

// The text of a value, as the file holds it, and back; false for a value the key does not take
// (or a key that is not a setting).
std::string SettingText(const Settings& settings, const std::string& key);
bool ReadSetting(const std::string& key, const std::string& value, Settings* settings);
// The keys in the order a new file lists them.
const std::vector<std::string>& SettingKeys();
