/*
 * Scales colour indices into 32-bit window pixels by table lookup. Configure works out the source
 * column of each box column and the first box row of each screen row; it must run before DrawRows,
 * which indexes those tables. DrawRows paints inside the box and DrawBars around it, so neither
 * overwrites the other's pixels.
 */
#include "hosts/shared/scaler.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t* Row(void* window, int pitch, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(window) + int64_t{y} * pitch);
}

}  // namespace

void Scaler::Configure(int screen_w, int screen_h, int window_w, int window_h, PixelRect box,
                       const uint32_t (&palette)[16], uint32_t black) {
  screen_w_ = screen_w, screen_h_ = screen_h;
  window_w_ = window_w, window_h_ = window_h;
  box_ = box;
  std::copy(std::begin(palette), std::end(palette), palette_);
  black_ = black;
  column_source_.resize(std::max(box.w, 0));
  for (int x = 0; x < box.w; ++x) {
    column_source_[x] = static_cast<uint16_t>(int64_t{x} * screen_w / box.w);
  }
  // Box row y shows screen row floor(y * screen_h / box.h); screen row s starts at the first y
  // that reaches it.
  row_start_.resize(std::max(screen_h, 0) + 1);
  for (int s = 0; s <= screen_h; ++s) {
    // Rounds up: with 200 screen rows in 480 box rows, row 1 starts at (480 + 199) / 200 = 3,
    // since box row 2 still shows row 0.
    row_start_[s] = static_cast<int>((int64_t{s} * box.h + screen_h - 1) / std::max(screen_h, 1));
  }
}

RowSpan Scaler::DrawRows(const uint8_t* screen, int first, int last, void* window,
                         int pitch) const {
  first = std::clamp(first, 0, screen_h_);
  // A reversed range becomes empty.
  last = std::clamp(last, first, screen_h_);
  const RowSpan span{box_.y + row_start_[first], box_.y + row_start_[last]};
  for (int s = first; s < last; ++s) {
    const int top = box_.y + row_start_[s], bottom = box_.y + row_start_[s + 1];
    // In a box shorter than the screen some rows get no window row.
    if (top >= bottom) continue;
    const uint8_t* source = screen + int64_t{s} * screen_w_;
    uint32_t* out = Row(window, pitch, top) + box_.x;
    // The mask keeps any byte within the 16 palette entries.
    for (int x = 0; x < box_.w; ++x) out[x] = palette_[source[column_source_[x]] & 15];
    for (int y = top + 1; y < bottom; ++y) {
      std::memcpy(Row(window, pitch, y) + box_.x, out, sizeof(uint32_t) * box_.w);
    }
  }
  return span;
}

void Scaler::DrawBars(void* window, int pitch) const {
  for (int y = 0; y < window_h_; ++y) {
    uint32_t* row = Row(window, pitch, y);
    if (y < box_.y || y >= box_.y + box_.h) {
      std::fill(row, row + window_w_, black_);
    } else {
      std::fill(row, row + box_.x, black_);
      std::fill(row + box_.x + box_.w, row + window_w_, black_);
    }
  }
}
