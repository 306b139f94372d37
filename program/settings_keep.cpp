// Writing the settings back: the file is read again, only the lines of what the player changed
// are touched, and it is replaced whole or not at all.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "hosts/files/output_file.h"
#include "program/settings.h"
#include "program/shown_text.h"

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

std::string NewFileText(const Settings& now) {
  std::string text =
      "# ZAPHIVE's settings, kept between games. Lines that start with # are comments.\n"
      "# An option on the command line wins over this file for that run.\n";
  for (const std::string& key : SettingKeys()) {
    text.append("\n").append(Comment(key)).append("\n");
    text.append(key).append(" = ").append(SettingText(now, key)).append("\n");
  }
  return text;
}

std::vector<std::string> ChangedKeys(const Settings& read, const Settings& now) {
  std::vector<std::string> changed;
  for (const std::string& key : SettingKeys()) {
    if (SettingText(read, key) != SettingText(now, key)) changed.push_back(key);
  }
  return changed;
}

// The line that sets `key` last, or lines.size().
size_t LastLineOf(const SettingsFile& file, const std::string& key) {
  size_t last = file.lines.size();
  for (size_t i = 0; i < file.lines.size(); ++i) {
    if (file.lines[i].key == key) last = i;
  }
  return last;
}

// Replaces through a temporary file beside the file a link leads to, making its folder first.
std::string WriteWhole(const std::string& path, const std::string& text) {
  // A link to the file (a folder of dotfiles) stays a link: the file it names is replaced.
  std::error_code error;
  fs::path target = path;
  if (fs::is_symlink(fs::symlink_status(target, error))) {
    target = fs::weakly_canonical(target, error);
    if (error) return "cannot follow the link " + path + ": " + error.message();
  }
  fs::create_directories(target.parent_path(), error);
  if (error) return "cannot make " + target.parent_path().string() + ": " + error.message();
  if (const std::string cause = ReplaceFileContents(target, {text.begin(), text.end()});
      !cause.empty()) {
    return "cannot write " + path + ": " + cause;
  }
  return "";
}

}  // namespace

std::string WithSettings(const SettingsFile& file, const std::vector<std::string>& keys,
                         const Settings& now) {
  std::string text = file.text;
  // New lines end as the file's first line does.
  const size_t first_end = text.find('\n');
  const std::string ending =
      first_end != std::string::npos && first_end > 0 && text[first_end - 1] == '\r' ? "\r\n"
                                                                                     : "\n";
  std::string added;
  // From the last line up, so that the places of the lines above stay as they were read.
  std::vector<std::pair<size_t, std::string>> replaced;
  for (const std::string& key : keys) {
    const std::string line = key + " = " + SettingText(now, key);
    const size_t last = LastLineOf(file, key);
    if (last < file.lines.size()) {
      replaced.emplace_back(last, line);
    } else {
      added += Comment(key) + ending + line + ending;
    }
  }
  std::sort(replaced.rbegin(), replaced.rend());
  for (const auto& [index, line] : replaced) {
    const SettingsLine& where = file.lines[index];
    text.replace(where.begin, where.end - where.begin, line);
  }
  if (!added.empty() && !text.empty() && text.back() != '\n') text += ending;
  return text + added;
}

std::string KeepSettings(const SettingsFile& read, const Settings& now) {
  if (read.path.empty()) return "there is no home folder to keep them in";
  // What could not be read is not ours to overwrite; reading it said so already.
  if (read.exists && !read.readable) return "";
  const std::vector<std::string> changed = ChangedKeys(read.settings, now);
  if (read.exists && changed.empty()) return "";
  // Read again: what an editor or another game wrote meanwhile stays, but for the lines changed.
  std::vector<std::string> ignored;
  const SettingsFile current = ReadSettings(read.path, &ignored);
  if (!current.exists) return WriteWhole(read.path, NewFileText(now));
  if (!current.readable) {
    return ShownText(read.path) + " cannot be read again (" + current.refusal +
           "), and it is left as it is";
  }
  const std::string text = WithSettings(current, changed, now);
  return text == current.text ? "" : WriteWhole(read.path, text);
}
