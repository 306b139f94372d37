// The picture file: tag 0xFD, segment and offset words, data length L (all little-endian), then
// L bytes of pixel rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kTntHeaderBytes = 7;
constexpr uint8_t kTntTag = 0xFD;
// Where the data would have been saved from; the game never reads these.
constexpr uint16_t kTntSegment = 0x9000;
constexpr uint16_t kTntOffset = 0x0000;

struct TntFile {
  uint8_t tag = kTntTag;
  uint16_t segment = kTntSegment;
  uint16_t offset = kTntOffset;
  std::vector<uint8_t> data;  // L bytes
};

// Returns "" or a one-line error. Data longer than a 16-bit L can hold is refused.
std::string WriteTnt(const std::string& path, const TntFile& file);

// Returns "" or a one-line error: a file shorter than its header or than its L. Bytes after the
// data are ignored, as the game ignores them.
std::string ReadTnt(const std::string& path, TntFile* file);
