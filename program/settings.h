// The player's settings, kept between runs in a short key = value file: how the window and the
// speaker start and whether the game pauses when the window loses the focus. Nothing here
// touches the game.
#pragma once

#include <cstddef>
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

// The most of the file that is read: far more than a file of settings ever needs.
inline constexpr size_t kSettingsFileLimit = 64 * 1024;

// One line of the file: where its text lies in the file's bytes (without the \n or \r\n that
// ends it) and the setting it names, even with a value the setting does not take, or "".
struct SettingsLine {
  size_t begin = 0, end = 0;
  std::string key;
};

// The file as it was read: its settings, its bytes, and its lines.
struct SettingsFile {
  std::string path;
  Settings settings;
  bool exists = false;
  bool readable = false;  // a regular file read whole: only then may it be written over
  std::string refusal;    // for a file that exists but could not be read: why
  std::string text;
  std::vector<SettingsLine> lines;
};

// Reads the file without waiting on it and without taking more than kSettingsFileLimit bytes. A
// missing file gives the defaults; a damaged line is ignored with one message "FILE:LINE: why"
// in *warnings (the first few of them; then one line counts the rest); what is no regular file
// or cannot be read gives the defaults and one message, and a longer file gives what its first
// kSettingsFileLimit bytes say and one message. Every message shows controls and what is no
// UTF-8 as \xNN.
SettingsFile ReadSettings(const std::string& path, std::vector<std::string>* warnings);
// The same for a file's text already read.
SettingsFile ParseSettings(const std::string& path, const std::string& text,
                           std::vector<std::string>* warnings);

// Keeps in the file what the player changed from `read` (the file as it was at the start) to
// `now`. The file is read again first, so that what was written into it meanwhile stays: the
// line that set a changed setting last (even with a value it did not take) gets the new value,
// a changed setting the file lacks is added, and every other byte stays as it is. A missing file
// is created with every setting and a comment for each. The file is replaced whole through a
// temporary file beside it, so a failure leaves it as it was; a file that could not be read, or
// that its mode and owner keep this user from writing, is never written. Returns "" or the
// reason it could not be kept.
std::string KeepSettings(const SettingsFile& read, const Settings& now);
// The file's bytes with the settings in `keys` set as `now` has them.
std::string WithSettings(const SettingsFile& file, const std::vector<std::string>& keys,
                         const Settings& now);

// The text of a value, as the file holds it, and back; false for a value the key does not take
// (or a key that is not a setting).
std::string SettingText(const Settings& settings, const std::string& key);
bool ReadSetting(const std::string& key, const std::string& value, Settings* settings);
// The keys in the order a new file lists them.
const std::vector<std::string>& SettingKeys();
