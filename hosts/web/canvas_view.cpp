#include "hosts/web/canvas_view.h"

#include <algorithm>
#include <cstring>

#include "hosts/web/browser.h"

namespace {

// Text pages show black, as on the desktop; the canvas keeps the play mode's size for them.
constexpr int kBlankWidth = 320, kBlankHeight = 200;

// A canvas pixel as its bytes lie in memory, red first, opaque.
uint32_t CanvasPixel(uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Whether n bytes differ, eight at a time: the library's memcmp goes byte by byte here.
bool BytesDiffer(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return true;
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) return true;
  }
  return false;
}

bool Graphics(const Screen& screen) {
  return screen.mode != ScreenMode::Text && screen.width > 0 && screen.height > 0;
}

}  // namespace

bool CanvasView::RowDiffers(const Screen& screen, int y) const {
  const size_t row = static_cast<size_t>(width_);
  return screen.RowWrittenSince(y, seen_generation_) &&
         BytesDiffer(screen.pixels + y * row, &shown_[y * row], row);
}

bool CanvasView::Differs(const Screen& screen) const {
  if (!shown_once_ || screen.mode != mode_) return true;
  if (!Graphics(screen)) return false;
  if (screen.width != width_ || screen.height != height_) return true;
  // Only the rows written since the canvas last took the screen can differ from it.
  if (!screen.WrittenSince(seen_generation_)) return false;
  for (int y = 0; y < height_; ++y) {
    if (RowDiffers(screen, y)) return true;
  }
  return false;
}

void CanvasView::Offer(const Screen& screen) {
  if (requested_ || !Differs(screen)) return;
  requested_ = true;
  zap_request_frame();
}

void CanvasView::Present(const Screen& screen) {
  requested_ = false;
  if (!Differs(screen)) {
    seen_generation_ = screen.generation;  // what was written since shows no change
    return;
  }
  const bool graphics = Graphics(screen);
  const int w = graphics ? screen.width : kBlankWidth, h = graphics ? screen.height : kBlankHeight;
  const bool whole = !shown_once_ || w != width_ || h != height_ || screen.mode != mode_;
  if (whole) {
    uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = CanvasPixel(kPaletteRgb[i]);
    scaler_.Configure(w, h, w, h, PixelRect{0, 0, w, h}, palette, CanvasPixel(0));
    rgba_.assign(static_cast<size_t>(w) * h, CanvasPixel(0));
    shown_.assign(static_cast<size_t>(w) * h, 0);
    mode_ = screen.mode;
    width_ = w, height_ = h;
    shown_once_ = true;
  }
  if (!graphics) {
    zap_canvas_show(reinterpret_cast<const uint8_t*>(rgba_.data()), w, h, 0, h);
    return;
  }
  // The changed rows, from the first to the last: one put of the band between them.
  const size_t row = static_cast<size_t>(w);
  int first = 0, last = h;
  if (!whole) {
    while (first < h && !RowDiffers(screen, first)) ++first;
    while (last > first && !RowDiffers(screen, last - 1)) --last;
  }
  seen_generation_ = screen.generation;
  if (first >= last) return;
  scaler_.DrawRows(screen.pixels, first, last, rgba_.data(), w * 4);
  std::memcpy(&shown_[first * row], screen.pixels + first * row, (last - first) * row);
  zap_canvas_show(reinterpret_cast<const uint8_t*>(rgba_.data()), w, h, first, last);
}
