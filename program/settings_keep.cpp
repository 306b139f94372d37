// Writing the settings back: the player's own lines stay, the file is replaced whole or not at
// all.
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "hosts/files/output_file.h"
#include "program/settings.h"

namespace fs = std::filesystem;

namespace {

std::string Comment(const std::string& key) {
  if (key == "fullscreen")
    return "# Full screen (yes) or a window (no). Alt+Enter or F11 switches.";
  if (key == "window_size") {
    return "# The window's size in pixels as WIDTHxHEIGHT, or auto for one that fits the "
           "desktop.";
  }
  if (key == "volume")
    return "# The speaker's volume, 0 to 100. Ctrl+minus and Ctrl+plus change it.";
  if (key == "pause_on_focus_loss") {
    return "# Pause when the window loses the focus (yes or no). The Pause key always pauses.";
  }
  if (key == "scaling") return "# How the picture is enlarged: sharp or smooth.";
  if (key == "sound") return "# Sound on or off (off opens no sound device).";
  return "";
}

std::vector<std::string> NewFileLines(const Settings& now) {
  std::vector<std::string> lines = {
      "# ZAPHIVE's settings, kept between games. Lines that start with # are comments.",
      "# An option on the command line wins over this file for that run."};
  for (const std::string& key : SettingKeys()) {
    lines.push_back("");
    lines.push_back(Comment(key));
    lines.push_back(key + " = " + SettingText(now, key));
  }
  return lines;
}

// The file's lines with the changed settings set: false when nothing changed.
bool ChangedLines(const SettingsFile& file, const Settings& now, std::vector<std::string>* out) {
  *out = file.lines;
  bool changed = false;
  for (const std::string& key : SettingKeys()) {
    const std::string value = SettingText(now, key);
    if (value == SettingText(file.settings, key)) continue;
    changed = true;
    size_t last = out->size();
    for (size_t i = 0; i < file.keys.size(); ++i) {
      if (file.keys[i] == key) last = i;
    }
    if (last < out->size()) {
      (*out)[last] = key + " = " + value;
    } else {
      out->push_back(Comment(key));
      out->push_back(key + " = " + value);
    }
  }
  return changed;
}

}  // namespace

std::string KeepSettings(const SettingsFile& file, const Settings& now) {
  if (file.path.empty()) return "there is no home folder to keep them in";
  // What could not be read is not ours to overwrite; reading it said so already.
  if (file.exists && !file.readable) return "";
  std::vector<std::string> lines;
  if (!file.exists) {
    lines = NewFileLines(now);
  } else if (!ChangedLines(file, now, &lines)) {
    return "";
  }
  std::vector<uint8_t> text;
  for (const std::string& line : lines) {
    text.insert(text.end(), line.begin(), line.end());
    text.push_back('\n');
  }
  // A link to the file (a folder of dotfiles) stays a link: the file it names is replaced.
  std::error_code error;
  fs::path target = file.path;
  if (fs::is_symlink(fs::symlink_status(target, error))) {
    target = fs::weakly_canonical(target, error);
    if (error) return "cannot follow the link " + file.path + ": " + error.message();
  }
  fs::create_directories(target.parent_path(), error);
  if (error) return "cannot make " + target.parent_path().string() + ": " + error.message();
  // Through a temporary file beside it that keeps its permissions: a failure leaves it as it was.
  if (const std::string cause = ReplaceFileContents(target, text); !cause.empty()) {
    return "cannot write " + file.path + ": " + cause;
  }
  return "";
}
