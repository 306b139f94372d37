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
         BytesDiffer(screen.pixels + y * row, &taken_[y * row], row);
}

void CanvasView::Reshape(const Screen& screen) {
  const bool graphics = Graphics(screen);
  const int w = graphics ? screen.width : kBlankWidth, h = graphics ? screen.height : kBlankHeight;
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = CanvasPixel(kPaletteRgb[i]);
  scaler_.Configure(w, h, w, h, PixelRect{0, 0, w, h}, palette, CanvasPixel(0));
  rgba_.assign(static_cast<size_t>(w) * h, CanvasPixel(0));
  taken_.assign(static_cast<size_t>(w) * h, 0);
  mode_ = screen.mode;
  width_ = w, height_ = h;
  taken_once_ = true;
  if (graphics) {
    scaler_.DrawRows(screen.pixels, 0, h, rgba_.data(), w * 4);
    std::memcpy(taken_.data(), screen.pixels, taken_.size());
  }
  dirty_first_ = 0, dirty_last_ = h;
}

bool CanvasView::Offer(const Screen& screen) {
  const bool graphics = Graphics(screen);
  bool changed = false;
  if (!taken_once_ || screen.mode != mode_ ||
      (graphics && (screen.width != width_ || screen.height != height_))) {
    Reshape(screen);
    changed = true;
  } else if (graphics && screen.WrittenSince(seen_generation_)) {
    // Only the rows written since the last offer can differ from it: the band between the first
    // and the last that do is drawn.
    int first = 0, last = height_;
    while (first < last && !RowDiffers(screen, first)) ++first;
    while (last > first && !RowDiffers(screen, last - 1)) --last;
    if (first < last) {
      const size_t row = static_cast<size_t>(width_);
      scaler_.DrawRows(screen.pixels, first, last, rgba_.data(), width_ * 4);
      std::memcpy(&taken_[first * row], screen.pixels + first * row, (last - first) * row);
      const bool none = dirty_first_ >= dirty_last_;
      dirty_first_ = none ? first : std::min(dirty_first_, first);
      dirty_last_ = none ? last : std::max(dirty_last_, last);
      changed = true;
    }
  }
  seen_generation_ = screen.generation;
  if (changed) zap_request_frame();
  return changed;
}

void CanvasView::Present(const Screen& screen) {
  Offer(screen);
  if (dirty_first_ >= dirty_last_) return;
  zap_canvas_show(reinterpret_cast<const uint8_t*>(rgba_.data()), width_, height_, dirty_first_,
                  dirty_last_);
  dirty_first_ = dirty_last_ = 0;
}
