#include "pc/screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pc/fatal.h"
#include "pc/mouse_driver.h"
#include "pc/screen_internal.h"
#include "pc/text_cursor.h"

namespace {

Screen g_screen;

constexpr uint64_t kLowBits = 0x0101010101010101;

// The inverse of kSpread: bit 0 of byte i goes to bit 7 - i. The multiplier puts every bit on
// its own place in the top byte, with no carries between them.
uint8_t PackPlane(uint64_t pixels, int plane) {
  return static_cast<uint8_t>((((pixels >> plane) & kLowBits) * 0x8040201008040201) >> 56);
}

uint64_t LowBytesMask(int n) {
  return n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
}

// n (1..8) pixels from (x, y) on; pixels outside the store read as colour 0.
uint64_t GatherPixels(int x, int y, int n) {
  const Screen& s = g_screen;
  if (y < 0 || y >= s.height) return 0;
  const uint8_t* line = s.pixels + static_cast<std::size_t>(y) * s.width;
  // A whole word from the store; bytes past the n wanted (next row or beyond) are masked off.
  if (x >= 0 && x + n <= s.width &&
      static_cast<std::size_t>(y) * s.width + x + 8 <= sizeof s.pixels) {
    uint64_t v;
    std::memcpy(&v, line + x, 8);
    return v & LowBytesMask(n);
  }
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) {
    if (x + i >= 0 && x + i < s.width) v |= uint64_t{line[x + i]} << (8 * i);
  }
  return v;
}

}  // namespace

const uint32_t kPaletteRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

const std::array<uint64_t, 256> kSpread = MakeSpreadTable();

const Screen& CurrentScreen() {
  return g_screen;
}
Screen& MutableScreen() {
  return g_screen;
}

void MarkRowsWritten(int top, int bottom) {
  Screen& s = g_screen;
  ++s.generation;
  for (int y = std::max(top, 0); y < std::min(bottom, kMaxScreenHeight); ++y) {
    s.row_generation[y] = s.generation;
  }
}

void ResetScreen() {
  g_screen.mode = ScreenMode::Text;
  g_screen.width = 0;
  g_screen.height = 0;
  std::memset(g_screen.pixels, 0, sizeof g_screen.pixels);
  MarkRowsWritten(0, kMaxScreenHeight);
}

int16_t RoundToPixel(double v) {
  // What the coprocessor's integer store gives for NaN; far off every screen.
  if (std::isnan(v)) return INT16_MIN;
  double r = std::floor(v);
  const double fraction = v - r;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  return static_cast<int16_t>(std::clamp(r, double{INT16_MIN}, double{INT16_MAX}));
}

void SetScreenMode(ScreenMode mode) {
  if (mode == g_screen.mode) return;
  ResetScreen();
  g_screen.mode = mode;
  if (mode == ScreenMode::Mode640x350) {
    g_screen.width = 640;
    g_screen.height = 350;
  } else if (mode == ScreenMode::Mode320x200) {
    g_screen.width = 320;
    g_screen.height = 200;
  }
  MarkRowsWritten(0, kMaxScreenHeight);
  ResetTextState();
  Mouse().ModeChanged(mode == ScreenMode::Mode320x200);
}

void ClearScreen() {
  std::memset(g_screen.pixels, 0, static_cast<std::size_t>(g_screen.width) * g_screen.height);
  MarkRowsWritten(0, g_screen.height);
  HomeTextCursor();
}

void CapturePicture(float x1, float y1, float x2, float y2, PictureBuffer& buffer) {
  const int ix1 = RoundToPixel(x1), iy1 = RoundToPixel(y1);
  const int ix2 = RoundToPixel(x2), iy2 = RoundToPixel(y2);
  const int left = std::min(ix1, ix2), top = std::min(iy1, iy2);
  const int w = std::abs(ix2 - ix1) + 1, h = std::abs(iy2 - iy1) + 1;
  const int row_bytes = (w + 7) / 8;
  const int64_t needed = 4 + int64_t{h} * 4 * row_bytes;
  if (static_cast<int64_t>(buffer.SizeBytes()) < needed) FatalError(kIllegalFunctionCall);

  uint8_t* out = buffer.Bytes();
  out[0] = static_cast<uint8_t>(w);
  out[1] = static_cast<uint8_t>(w >> 8);
  out[2] = static_cast<uint8_t>(h);
  out[3] = static_cast<uint8_t>(h >> 8);
  uint8_t* row = out + 4;
  for (int r = 0; r < h; ++r, row += 4 * row_bytes) {
    for (int j = 0; j < row_bytes; ++j) {
      const uint64_t pixels = GatherPixels(left + 8 * j, top + r, std::min(8, w - 8 * j));
      for (int k = 0; k < 4; ++k) row[k * row_bytes + j] = PackPlane(pixels, k);
    }
  }
}

void DrawPicture(float x, float y, const PictureBuffer& buffer, DrawAction action) {
  const int px = RoundToPixel(x), py = RoundToPixel(y);
  if (buffer.SizeBytes() < 4) FatalError(kIllegalFunctionCall);
  const int w = buffer.Width(), h = buffer.Height();
  Screen& s = g_screen;
  if (px < 0 || py < 0 || px + w > s.width || py + h > s.height) FatalError(kIllegalFunctionCall);
  const int row_bytes = (w + 7) / 8;
  // An array shorter than its own header says is refused rather than read past its end.
  if (buffer.SizeBytes() < static_cast<std::size_t>(PictureBytes(w, h)))
    FatalError(kIllegalFunctionCall);

  MarkRowsWritten(py, py + h);
  const uint8_t* store_end = s.pixels + sizeof s.pixels;
  const uint8_t* row = buffer.Bytes() + 4;
  for (int r = 0; r < h; ++r, row += 4 * row_bytes) {
    uint8_t* dst = s.pixels + static_cast<std::size_t>(py + r) * s.width + px;
    for (int j = 0; j < row_bytes; ++j, dst += 8) {
      const uint64_t p = kSpread[row[j]] | kSpread[row[row_bytes + j]] << 1 |
                         kSpread[row[2 * row_bytes + j]] << 2 |
                         kSpread[row[3 * row_bytes + j]] << 3;
      const int n = std::min(8, w - 8 * j);
      // A whole word is written when it stays inside the store; the bytes past the picture's
      // right edge keep their pixels through the mask.
      const uint64_t mask = LowBytesMask(n);
      if (dst + 8 <= store_end) {
        uint64_t v;
        std::memcpy(&v, dst, 8);
        v = action == DrawAction::Xor ? v ^ (p & mask) : (v & ~mask) | (p & mask);
        std::memcpy(dst, &v, 8);
      } else {
        uint64_t v = 0;
        std::memcpy(&v, dst, n);
        v = action == DrawAction::Xor ? v ^ p : p;
        std::memcpy(dst, &v, n);
      }
    }
  }
}
