// The emulated screen on the page's canvas, one canvas pixel a screen pixel through the RGBI
// palette; the page's style gives it its 4:3 shape and sharp enlargement. The game offers the
// screen at the polls where it sleeps (no drawing is half done there, and only then can the
// browser show anything); a frame is asked of the browser only when the screen differs from what
// the canvas shows, and in it only the rows that changed are put.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/shared/scaler.h"
#include "pc/screen.h"

class CanvasView {
 public:
  // At a poll about to sleep: asks for an animation frame when the screen changed since the last
  // one shown.
  void Offer(const Screen& screen);
  // In the animation frame (the game sleeps in a poll): shows the screen as it is now.
  void Present(const Screen& screen);

 private:
  bool Differs(const Screen& screen) const;
  // Row y was written since the canvas last took the screen and differs from what it shows.
  bool RowDiffers(const Screen& screen, int y) const;

  bool requested_ = false;
  ScreenMode mode_ = ScreenMode::Text;
  int width_ = 0, height_ = 0;
  bool shown_once_ = false;
  uint64_t seen_generation_ = 0;  // the screen's generation when the canvas last took it
  std::vector<uint8_t> shown_;    // colour indices the canvas shows
  std::vector<uint32_t> rgba_;    // the canvas's pixels, as the page reads them
  Scaler scaler_;
};
