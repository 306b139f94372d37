// One game in the hall: what its verified replay showed, and when it came in.
#pragma once

#include <cstdint>
#include <string>

struct Entry {
  int64_t id = 0;
  std::string name;  // UTF-8, decoded from the game's code page 437 bytes
  int64_t kills = 0;
  int64_t play_centis = 0;  // play time in hundredths of a second
  std::string sha256;       // lowercase hex, of the recording's canonical form
  std::string received;     // RFC 3339, UTC
};

// The entry as the API's JSON object, the one shape of every answer and list.
std::string EntryJson(const Entry& entry);
// A JSON string literal; <, > and & escaped too, so no answer can be read as markup.
std::string JsonString(const std::string& utf8);
// Now, as RFC 3339 in UTC with milliseconds: sorts as it reads.
std::string Rfc3339Now();
