// Reading the settings file: a file anyone may have put there, so it is opened without waiting,
// read only to a bound and parsed a line at a time, once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "program/settings.h"
#include "program/shown_text.h"

namespace {

// A setting's line longer than this is refused: no value comes near it.
constexpr size_t kLongestLine = 198;
// Damaged lines told one by one; the rest are counted.
constexpr size_t kMostLinesTold = 10;

constexpr std::string_view kSpace = " \t\n\v\f\r";

std::string WhatItTakes(const std::string& key) {
  if (key == "fullscreen" || key == "pause_on_focus_loss") return "yes or no";
  if (key == "window_size")
    return "WIDTHxHEIGHT (" + std::to_string(kSmallestWindow) + " to " +
           std::to_string(kLargestWindow) + ") or auto";
  if (key == "volume") return "a whole number from 0 to 100";
  if (key == "scaling") return "sharp or smooth";
  if (key == "sound") return "on or off";
  return "";
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Where the first of `stops` is, or a comment (a ';' after a space) begins; text.size() if
// neither comes.
size_t StopOrComment(std::string_view text, std::string_view stops) {
  bool after_space = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (stops.find(text[i]) != std::string_view::npos || (after_space && text[i] == ';')) return i;
    after_space = kSpace.find(text[i]) != std::string_view::npos;
  }
  return text.size();
}

// Reads one line (its text without the line's end) into file->settings; "" or why it was
// ignored. Sets line->key for a line that names a setting.
std::string ReadLine(std::string_view whole, SettingsLine* line, SettingsFile* file) {
  const std::string_view text = Trimmed(whole);
  if (text.empty() || text[0] == '#' || text[0] == ';') return "";
  if (text[0] == '[') {
    // A section's heading: the file has none of its own, and one is passed over.
    const size_t end = 1 + StopOrComment(text.substr(1), "]");
    return end < text.size() && text[end] == ']' ? "" : "not a 'setting = value' line";
  }
  const size_t equals = StopOrComment(text, "=:");
  if (equals == text.size() || text[equals] == ';') return "not a 'setting = value' line";
  const std::string key(Trimmed(text.substr(0, equals)));
  std::string_view value = text.substr(equals + 1);
  value = Trimmed(value.substr(0, StopOrComment(value, "")));
  const std::vector<std::string>& keys = SettingKeys();
  const bool known = std::find(keys.begin(), keys.end(), key) != keys.end();
  if (known) line->key = key;
  if (whole.size() >= kLongestLine) return "the line is too long";
  if (!known) return "'" + key + "' is not a setting";
  if (!ReadSetting(key, std::string(value), &file->settings)) {
    return "'" + key + "' takes " + WhatItTakes(key);
  }
  return "";
}

// Opens the file without waiting on a FIFO or a device and reads at most `limit` bytes of it;
// "" or why it could not be read, with *missing set when there is no file at all.
std::string ReadBounded(const std::string& path, size_t limit, std::string* text, bool* missing) {
  // A link is followed (a folder of dotfiles): what it leads to is looked at once open.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *missing = errno == ENOENT || errno == ENOTDIR;
    return std::strerror(errno);
  }
  struct stat st;
  std::string refusal;
  if (fstat(fd, &st) != 0) {
    refusal = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    refusal = "it is not a regular file";
  }
  char buffer[4096];
  while (refusal.empty() && text->size() < limit) {
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - text->size()));
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) refusal = std::strerror(errno);
    if (n > 0) text->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return refusal;
}

}  // namespace

SettingsFile ReadSettings(const std::string& path, std::vector<std::string>* warnings) {
  SettingsFile file;
  file.path = path;
  std::string text;
  bool missing = false;
  // One byte past the bound tells a longer file.
  if (std::string refusal = ReadBounded(path, kSettingsFileLimit + 1, &text, &missing);
      !refusal.empty()) {
    file.exists = !missing;
    if (file.exists) {
      file.refusal = refusal;
      warnings->push_back(ShownText(path + ": cannot read it (" + refusal +
                                    "); playing with the defaults, and it is left as it is"));
    }
    return file;
  }
  if (text.size() <= kSettingsFileLimit) return ParseSettings(path, text, warnings);
  // Only the whole lines within the bound are read, and the file is not written over.
  text.resize(text.find_last_of('\n', kSettingsFileLimit - 1) + 1);
  warnings->push_back(ShownText(
      path + ": longer than " + std::to_string(kSettingsFileLimit / 1024) +
      " KiB: only the settings in its first " + std::to_string(kSettingsFileLimit / 1024) +
      " KiB are read, and it is left as it is"));
  file = ParseSettings(path, text, warnings);
  file.readable = false;
  file.refusal = "it is longer than " + std::to_string(kSettingsFileLimit / 1024) + " KiB";
  return file;
}

SettingsFile ParseSettings(const std::string& path, const std::string& text,
                           std::vector<std::string>* warnings) {
  SettingsFile file;
  file.path = path;
  file.exists = file.readable = true;
  file.text = text;
  // A byte order mark before the first line is no part of it.
  size_t start = std::string_view(text).starts_with("\xEF\xBB\xBF") ? 3 : 0;
  size_t damaged = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    SettingsLine line{start, end, ""};
    if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
    const std::string why =
        ReadLine(std::string_view(text).substr(line.begin, line.end - line.begin), &line, &file);
    file.lines.push_back(std::move(line));
    if (!why.empty() && ++damaged <= kMostLinesTold) {
      warnings->push_back(
          ShownText(path + ":" + std::to_string(file.lines.size()) + ": ignored: " + why));
    }
    start = end + 1;
  }
  if (damaged > kMostLinesTold) {
    warnings->push_back(ShownText(path + ": " + std::to_string(damaged - kMostLinesTold) +
                                  " more damaged lines ignored"));
  }
  return file;
}
