// The high-score file's record as bytes, for files written before and read after a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 18 bytes of a record: the name padded with spaces to 16, the score low byte first.
inline std::vector<uint8_t> RecordBytes(const std::string& name, int16_t score) {
  std::vector<uint8_t> bytes(18, ' ');
  for (std::size_t i = 0; i < name.size() && i < 16; ++i) bytes[i] = static_cast<uint8_t>(name[i]);
  bytes[16] = static_cast<uint8_t>(static_cast<uint16_t>(score) & 0xFF);
  bytes[17] = static_cast<uint8_t>(static_cast<uint16_t>(score) >> 8);
  return bytes;
}
