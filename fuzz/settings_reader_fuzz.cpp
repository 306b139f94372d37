// A settings file of any bytes: read, every setting stays in its range, a warning names a line
// the file has, and what was read, kept by the program as a new file, reads back the same without
// a word.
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
  FUZZ_CHECK(file.keys.size() == file.lines.size());
  for (const std::string& warning : warnings) {
    FUZZ_CHECK(warning.rfind("f:", 0) == 0);
    const size_t line = std::stoul(warning.substr(2));
    FUZZ_CHECK(line >= 1 && line <= file.lines.size());
  }
  FUZZ_CHECK(warnings.size() <= file.lines.size());
  // The program's own new file, with its comments, made in a folder of this run's own.
  static const std::string kept = (EnterPrivateFolder("settings_reader"),
                                   (std::filesystem::current_path() / "zaphive.conf").string());
  SettingsFile missing;
  missing.path = kept;
  FUZZ_CHECK(KeepSettings(missing, s).empty());
  std::vector<std::string> again_warnings;
  const SettingsFile again = ReadSettings(kept, &again_warnings);
  FUZZ_CHECK(again.readable && again.settings == s);
  FUZZ_CHECK(again_warnings.empty());
  return 0;
}
