// A gamepad through the browser's Gamepad API, which has no events for a pad's state: the page
// reads the pad at every animation frame while one is connected (and never while none is) and
// hands its raw state here. The stick and the d-pad aim through the shared pad arithmetic, the
// pointer place going the same way in as the mouse's; A, B, Start and the right trigger become
// what the program is waiting for, as on the desktop, through the same stroke queue.
#pragma once

#include <optional>

#include "hosts/web/page_input.h"

// One look at a pad: the left stick's axes (-32768..32767, y down), the d-pad's way on each axis
// (-1, 0, 1), the buttons, and the right trigger (0..32767).
struct RawPad {
  int stick_x = 0, stick_y = 0;
  int dpad_x = 0, dpad_y = 0;
  bool a = false, b = false, start = false;
  int trigger = 0;
};

class PagePad {
 public:
  explicit PagePad(PageInput& input) : input_(input) {}
  // The pad as it is now, at now_ms of the page's clock.
  void Take(const RawPad& pad, double now_ms);
  // The last pad went away: what it held is let go.
  void LetEverythingGo();

 private:
  void Aim(const RawPad& pad, double now_ms);
  void Edge(PadButton button, bool was, bool is);

  PageInput& input_;
  RawPad last_;
  bool trigger_down_ = false;
  double dpad_since_ms_ = 0;
  std::optional<double> last_step_ms_;
  double aim_x_ = 0, aim_y_ = 0;  // client coordinates
};
