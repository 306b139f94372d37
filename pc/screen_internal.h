// The emulated PC's own access to the pixel store: text drawing writes cells into it and power-on
// puts it back to the machine's text mode.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "pc/screen.h"

// Eight pixels travel as one 64-bit word copied to and from the store, pixel i in byte i.
static_assert(std::endian::native == std::endian::little);

// Byte i of the word is bit 7 - i of the plane byte: the leftmost pixel is the top bit.
constexpr std::array<uint64_t, 256> MakeSpreadTable() {
  std::array<uint64_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    for (int i = 0; i < 8; ++i) {
      if (b & (0x80 >> i)) table[b] |= uint64_t{1} << (8 * i);
    }
  }
  return table;
}
// Eight pixels of one plane byte as one little-endian word, pixel i in byte i, each 0 or 1.
extern const std::array<uint64_t, 256> kSpread;

Screen& MutableScreen();
// Every writer of the store calls this for the rows [top, bottom) it wrote.
void MarkRowsWritten(int top, int bottom);

// Text mode, no pixels, as the machine starts.
void ResetScreen();
