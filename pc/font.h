// The PC's built-in character sets (code page 437), rasterized from Debian's fonts-pc at build
// time. Each glyph row is one byte, leftmost pixel in the top bit.
#pragma once

#include <cstdint>

extern const uint8_t kFont8x8[256][8];
extern const uint8_t kFont8x14[256][14];
