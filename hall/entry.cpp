/*
 * Turns a hall entry into JSON text and supplies its timestamp, building the strings by hand; the
 * text fields go through JsonString, while numbers are written bare.
 */
#include "hall/entry.h"

#include <chrono>
#include <cstdio>
#include <ctime>

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    // Unsigned, since a UTF-8 byte above 0x7F could be negative as a char and be taken for a
    // control code.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string EntryJson(const Entry& entry) {
  char seconds[32];
  // Integer arithmetic keeps the hundredths exact: 1205 gives 12.05, the padding keeping the zero.
  std::snprintf(seconds, sizeof seconds, "%lld.%02lld",
                static_cast<long long>(entry.play_centis / 100),
                static_cast<long long>(entry.play_centis % 100));
  return "{\"id\":" + std::to_string(entry.id) + ",\"name\":" + JsonString(entry.name) +
         ",\"kills\":" + std::to_string(entry.kills) + ",\"play_seconds\":" + seconds +
         ",\"sha256\":" + JsonString(entry.sha256) + ",\"received\":" + JsonString(entry.received) +
         "}";
}

std::string Rfc3339Now() {
  const auto now = std::chrono::system_clock::now();
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis % 1000));
  return text;
}
