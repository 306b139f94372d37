// The emulated screen on the page's canvas, one canvas pixel a screen pixel through the RGBI
// palette; the page's style gives it its 4:3 shape and sharp enlargement. The game offers the
// screen at every poll; what changed since the last offer is turned into the canvas's pixels at
// once and put on the canvas in the next animation frame, which the browser runs only while the
// game sleeps, only the band of rows that changed since the last frame.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/shared/scaler.h"
#include "pc/screen.h"

class CanvasView {
 public:
  // At a poll: takes what changed since the last offer, asking for an animation frame to show
  // it. Whether anything changed.
  bool Offer(const Screen& screen);
  // In the animation frame (the game sleeps in a poll): shows the screen as it is now.
  void Present(const Screen& screen);

 private:
  // Takes the screen's new shape whole.
  void Reshape(const Screen& screen);
  // Row y was written since the last offer and differs from what was taken then.
  bool RowDiffers(const Screen& screen, int y) const;

  ScreenMode mode_ = ScreenMode::Text;
  int width_ = 0, height_ = 0;
  bool taken_once_ = false;
  uint64_t seen_generation_ = 0;          // the screen's generation at the last offer
  std::vector<uint8_t> taken_;            // colour indices as the last offer found them
  std::vector<uint32_t> rgba_;            // the canvas's pixels, as the page reads them
  int dirty_first_ = 0, dirty_last_ = 0;  // the rows of rgba_ the canvas does not show yet
  Scaler scaler_;
};
