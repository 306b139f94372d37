// Reading the settings file with inih: it parses, we say what each key takes and where a line
// went wrong.
#include <fcntl.h>
#include <ini.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>
#include <system_error>

#include "program/settings.h"

namespace {

// Feeds inih one line of the file at a time, so that the line it is at is always known.
struct LineFeed {
  const std::vector<std::string>* lines;
  size_t next = 0;  // index in the file of the line the next read returns
};

// What the handler needs: the feed (for the line number) and where the results go.
struct Parse {
  LineFeed* feed;
  SettingsFile* file;
  std::map<size_t, std::string>* reasons;  // by line index: why it was refused
};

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

char* ReadLine(char* out, int room, void* stream) {
  auto* feed = static_cast<LineFeed*>(stream);
  if (feed->next >= feed->lines->size() || room < 2) return nullptr;
  const std::string& whole = (*feed->lines)[feed->next++];
  // inih takes an indented line for more of the setting above it: here every line stands alone.
  const std::string_view line =
      std::string_view(whole).substr(std::min(whole.find_first_not_of(" \t"), whole.size()));
  // A line longer than inih's buffer reaches it cut short; the handler refuses what it gets.
  const size_t n = std::min(line.size(), static_cast<size_t>(room - 2));
  std::memcpy(out, line.data(), n);
  out[n] = '\n';
  out[n + 1] = '\0';
  return out;
}

int TakeSetting(void* user, const char*, const char* name, const char* value) {
  auto* parse = static_cast<Parse*>(user);
  const size_t index = parse->feed->next - 1;
  const std::string& line = (*parse->feed->lines)[index];
  const std::string key = name;
  if (line.size() >= INI_MAX_LINE - 1) {
    (*parse->reasons)[index] = "the line is too long";
    return 0;
  }
  const std::string takes = WhatItTakes(key);
  if (takes.empty()) {
    (*parse->reasons)[index] = "'" + key + "' is not a setting";
    return 0;
  }
  if (!ReadSetting(key, value, &parse->file->settings)) {
    (*parse->reasons)[index] = "'" + key + "' takes " + takes;
    return 0;
  }
  parse->file->keys[index] = key;
  return 1;
}

// The whole file, or false with errno set.
bool ReadWholeFile(const std::string& path, std::string* text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      close(fd);
      errno = error;
      return false;
    }
    text->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

SettingsFile ReadSettings(const std::string& path, std::vector<std::string>* warnings) {
  SettingsFile file;
  file.path = path;
  std::string text;
  if (!ReadWholeFile(path, &text)) {
    file.exists = errno != ENOENT && errno != ENOTDIR;
    if (file.exists) {
      warnings->push_back(path + ": cannot read it (" +
                          std::error_code(errno, std::generic_category()).message() +
                          "); playing with the defaults, and it is left as it is");
    }
    return file;
  }
  return ParseSettings(path, text, warnings);
}

SettingsFile ParseSettings(const std::string& path, const std::string& text,
                           std::vector<std::string>* warnings) {
  SettingsFile file;
  file.path = path;
  file.exists = file.readable = true;
  file.lines = SplitLines(text);
  file.keys.assign(file.lines.size(), "");
  // inih goes on past a damaged line but names only the first: each further pass starts after
  // the last one named. Settings read again on a later pass are read the same.
  std::map<size_t, std::string> reasons;
  Parse parse{nullptr, &file, &reasons};
  size_t start = 0;
  while (start < file.lines.size()) {
    LineFeed feed{&file.lines, start};
    parse.feed = &feed;
    const int first_error = ini_parse_stream(ReadLine, &feed, TakeSetting, &parse);
    if (first_error <= 0) break;
    const size_t index = start + static_cast<size_t>(first_error) - 1;
    const auto reason = reasons.find(index);
    warnings->push_back(
        path + ":" + std::to_string(index + 1) + ": ignored: " +
        (reason != reasons.end() ? reason->second : "not a 'setting = value' line"));
    start = index + 1;
  }
  return file;
}
