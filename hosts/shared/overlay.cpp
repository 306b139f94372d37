/*
 * Turns the overlay's word and note into rectangles for the caller to fill, one list for the
 * letters and one for their shadow. Both texts are centred across the box; the word also sits in
 * the middle of its height, the note near the top. An empty text adds nothing.
 */
#include "hosts/shared/overlay.h"

#include <algorithm>

#include "pc/font.h"

namespace {

constexpr int kGlyph = 8;

// One text of `scale` window pixels a font pixel, its top-left at (x, y).
void LayOutText(const std::string& text, int x, int y, int scale, OverlayRects* out) {
  // Half a font pixel, but at least one window pixel: scale 5 gives 2, scale 1 gives 1.
  const int offset = std::max(1, scale / 2);
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    const uint8_t* glyph = kFont8x8[static_cast<uint8_t>(text[i])];
    const int left = x + static_cast<int>(i) * kGlyph * scale;
    for (int row = 0; row < kGlyph; ++row) {
      for (int column = 0; column < kGlyph;) {
        if (!(glyph[row] & (0x80 >> column))) {
          ++column;
          continue;
        }
        // Neighbouring set pixels become one rectangle: a row of 0x3C gives a single run from
        // column 2, four wide.
        int end = column + 1;
        while (end < kGlyph && (glyph[row] & (0x80 >> end))) ++end;
        const PixelRect run = {left + column * scale, y + row * scale, (end - column) * scale,
                               scale};
        out->light.push_back(run);
        out->shadow.push_back({run.x + offset, run.y + offset, run.w, run.h});
        column = end;
      }
    }
  }
}

// The largest whole scale at most `wanted` at which the text fits the box's width.
int FittingScale(const std::string& text, int box_w, int wanted) {
  const int width = static_cast<int>(text.size()) * kGlyph;
  if (width == 0) return 0;
  // Never below 1, so a text too long for the box runs past its sides.
  return std::max(1, std::min(wanted, box_w / width));
}

}  // namespace

OverlayRects LayOutOverlay(const Overlay& overlay, PixelRect box) {
  OverlayRects rects;
  if (box.w <= 0 || box.h <= 0) return rects;
  if (!overlay.word.empty()) {
    // In a box 640 wide, a six-letter word wants scale 4 and could take 640 / 48 = 13, so it gets
    // 4.
    const int scale = FittingScale(overlay.word, box.w, std::max(1, box.w / 160));
    const int w = static_cast<int>(overlay.word.size()) * kGlyph * scale;
    LayOutText(overlay.word, box.x + (box.w - w) / 2, box.y + (box.h - kGlyph * scale) / 2, scale,
               &rects);
  }
  if (!overlay.note.empty()) {
    const int scale = FittingScale(overlay.note, box.w, std::max(1, box.w / 320));
    const int w = static_cast<int>(overlay.note.size()) * kGlyph * scale;
    LayOutText(overlay.note, box.x + (box.w - w) / 2, box.y + box.h / 12, scale, &rects);
  }
  return rects;
}

uint32_t DimmedRgb(uint32_t rgb) {
  // Channels are dimmed apart so that none spills into its neighbour: 255 becomes 95, and white
  // 0x5F5F5F.
  const auto dim = [](uint32_t channel) { return channel * 3 / 8; };
  return (dim((rgb >> 16) & 0xFF) << 16) | (dim((rgb >> 8) & 0xFF) << 8) | dim(rgb & 0xFF);
}
