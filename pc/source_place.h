// Where in the source a call was made, for the fatal error's address. The standard library's
// source_location where it has one; otherwise (emscripten's libc++) the compiler's built-ins,
// which name the same file and line.
#pragma once

#if __has_include(<source_location>)
#include <source_location>
using SourcePlace = std::source_location;
#else
#include <cstdint>

class SourcePlace {
 public:
  static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                       uint_least32_t line = __builtin_LINE()) {
    SourcePlace place;
    place.file_ = file;
    place.line_ = line;
    return place;
  }
  constexpr const char* file_name() const { return file_; }
  constexpr uint_least32_t line() const { return line_; }

 private:
  const char* file_ = "";
  uint_least32_t line_ = 0;
};
#endif
