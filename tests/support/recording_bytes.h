// Recordings made byte by byte, for the tests of what a reader makes of them: the header from the
// format's own magic and version, and the varints its counts are written in. For programs that
// link zap_replay.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/replay/recording.h"

// Unsigned LEB128, as the format writes its counts.
inline void AppendVarint(std::vector<uint8_t>* bytes, uint64_t value) {
  for (; value >= 0x80; value >>= 7) bytes->push_back(static_cast<uint8_t>(value | 0x80));
  bytes->push_back(static_cast<uint8_t>(value));
}

// A header: the magic, version 1, the flags and the clock index at power-on.
inline std::vector<uint8_t> RecordingHeaderBytes(uint64_t start_clock_index,
                                                 bool interactive = false) {
  std::vector<uint8_t> bytes(kRecordingMagic, kRecordingMagic + sizeof kRecordingMagic);
  bytes.push_back(kRecordingVersion1);
  bytes.push_back(interactive ? 1 : 0);
  AppendVarint(&bytes, start_clock_index);
  return bytes;
}
