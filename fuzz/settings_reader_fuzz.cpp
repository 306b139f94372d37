// A settings file of any bytes: read, every setting stays in its range, a warning names a line
// the file has and shows no control, every line lies in the file, and what was read, kept by the
// program as a new file, reads back the same without a word; a changed setting set in the
// file's own bytes reads back as set, and nothing else in the file changes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "program/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> warnings;
  const SettingsFile file = ParseSettings("f", text, &warnings);
  const Settings& s = file.settings;
  FUZZ_CHECK(s.volume >= 0 && s.volume <= 100);
  FUZZ_CHECK((s.window_w == 0 && s.window_h == 0) ||
             (s.window_w >= kSmallestWindow && s.window_w <= kLargestWindow &&
              s.window_h >= kSmallestWindow && s.window_h <= kLargestWindow));
  size_t end_of_last = 0;
  for (const SettingsLine& line : file.lines) {
    FUZZ_CHECK(line.begin <= line.end && line.end <= text.size() && line.begin >= end_of_last);
    end_of_last = line.end;
  }
  for (const std::string& warning : warnings) {
    FUZZ_CHECK(warning.rfind("f:", 0) == 0);
    for (const char c : warning) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    if (warning.find("more damaged lines ignored") != std::string::npos) continue;
    const size_t line = std::stoul(warning.substr(2));
    FUZZ_CHECK(line >= 1 && line <= file.lines.size());
  }
  FUZZ_CHECK(warnings.size() <= file.lines.size());
  // The volume changed in the file's own text: read again, it is the new one, and the rest is
  // as it was.
  Settings louder = s;
  louder.volume = s.volume == 100 ? 0 : s.volume + 1;
  const std::string changed = WithSettings(file, {"volume"}, louder);
  std::vector<std::string> changed_warnings;
  const SettingsFile reread = ParseSettings("f", changed, &changed_warnings);
  Settings wanted = s;
  wanted.volume = louder.volume;
  FUZZ_CHECK(reread.settings == wanted);
  // The program's own new file, with its comments, made in a folder of this run's own.
  static const std::string kept = (EnterPrivateFolder("settings_reader"),
                                   (std::filesystem::current_path() / "zaphive.conf").string());
  std::filesystem::remove(kept);
  SettingsFile missing;
  missing.path = kept;
  FUZZ_CHECK(KeepSettings(missing, s).empty());
  std::vector<std::string> again_warnings;
  const SettingsFile again = ReadSettings(kept, &again_warnings);
  FUZZ_CHECK(again.readable && again.settings == s);
  FUZZ_CHECK(again_warnings.empty());
  return 0;
}
