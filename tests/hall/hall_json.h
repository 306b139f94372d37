// The hall's JSON answers read back, for the tests: entries only, the shape the server writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct JsonEntry {
  int64_t id = -1;
  std::string name;
  int64_t kills = -1;
  double play_seconds = -1;
  std::string sha256;
  std::string received;
  bool operator==(const JsonEntry&) const = default;
};

JsonEntry ParseEntry(const std::string& json);
// The entries of a {"entries":[...]} answer.
std::vector<JsonEntry> ParseEntryList(const std::string& json);
// The "error" of an error answer.
std::string ParseError(const std::string& json);
