// The emulated screen drawn straight into a window's pixels in one pass: each window pixel of the
// 4:3 picture's box shows the screen pixel under it through the palette, so whole multiples stay
// sharp and the rows that make up 4:3 repeat whole; round the box, black. Rows can be drawn on
// their own, so a frame costs what its changed rows cost.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/shared/letterbox.h"

// Window rows [first, last).
struct RowSpan {
  int first = 0, last = 0;
};

class Scaler {
 public:
  // A screen of screen_w x screen_h shown in `box` of a window_w x window_h window, with the 16
  // colours as the window's 32-bit pixels and `black` for the bars.
  void Configure(int screen_w, int screen_h, int window_w, int window_h, PixelRect box,
                 const uint32_t (&palette)[16], uint32_t black);

  // Draws screen rows [first, last) (colour indices, screen_w a row) into the window's pixels
  // (pitch in bytes); returns the window rows written.
  RowSpan DrawRows(const uint8_t* screen, int first, int last, void* window, int pitch) const;
  // Fills everything outside the box with black.
  void DrawBars(void* window, int pitch) const;

  const PixelRect& Box() const { return box_; }

 private:
  int screen_w_ = 0, screen_h_ = 0;
  int window_w_ = 0, window_h_ = 0;
  PixelRect box_;
  uint32_t palette_[16] = {};
  uint32_t black_ = 0;
  std::vector<uint16_t> column_source_;  // screen column of each box column
  std::vector<int> row_start_;           // first box row of each screen row, and one past the end
};
