// The mouse driver's state, fed by the host at the game's polls and read by the game's calls.
#include "pc/mouse_driver.h"

#include <algorithm>

#include "pc/host_attachment.h"
#include "pc/input_asked.h"

namespace {

constexpr int kMaxPresses = 32767;  // the count is returned in a 16-bit register

bool IsButton(int button) {
  return button == 0 || button == 1;
}

}  // namespace

void MouseDriver::Reset() {
  max_y_ = kMaxYTall;
  x_ = y_ = 0;
  mask_ = 0;
  for (int b = 0; b < 2; ++b) presses_[b] = press_x_[b] = press_y_[b] = 0;
}

void MouseDriver::ModeChanged(bool mode_320x200) {
  max_y_ = mode_320x200 ? 199 : kMaxYTall;
  MoveTo(x_, y_);
}

void MouseDriver::MoveTo(int x, int y) {
  x_ = std::clamp(x, 0, kMaxX);
  y_ = std::clamp(y, 0, max_y_);
}

void MouseDriver::Button(int button, bool down) {
  if (!IsButton(button)) return;
  const int bit = 1 << button;
  if (down && !(mask_ & bit)) {
    presses_[button] = std::min(presses_[button] + 1, kMaxPresses);
    press_x_[button] = x_;
    press_y_[button] = y_;
  }
  mask_ = down ? (mask_ | bit) : (mask_ & ~bit);
}

void MouseDriver::Status(int16_t* mask, int16_t* x, int16_t* y) const {
  *mask = static_cast<int16_t>(mask_);
  *x = static_cast<int16_t>(x_);
  *y = static_cast<int16_t>(y_);
}

void MouseDriver::PressInfo(int button, int16_t* mask, int16_t* count, int16_t* x, int16_t* y) {
  *mask = static_cast<int16_t>(mask_);
  if (!IsButton(button)) {
    // A two-button driver has nothing to report for other buttons.
    *count = *x = *y = 0;
    return;
  }
  *count = static_cast<int16_t>(presses_[button]);
  *x = static_cast<int16_t>(press_x_[button]);
  *y = static_cast<int16_t>(press_y_[button]);
  presses_[button] = 0;
}

void MouseDriver::SetPosition(int x, int y) {
  MoveTo(x, y);
}

MouseDriver& Mouse() {
  static MouseDriver driver;
  return driver;
}

void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
  if (ax >= 3 && ax <= 5) NoteInputAsked(InputAsked::kPointer);
  switch (ax) {
    case 3:
      Mouse().Status(&bx, &cx, &dx);
      break;
    case 4:
      Mouse().SetPosition(cx, dx);
      // The host pointer goes where the driver put it, inside the driver's range.
      CurrentHost().WarpPointer(std::clamp<int>(cx, 0, Mouse().MaxX()),
                                std::clamp<int>(dx, 0, Mouse().MaxY()));
      break;
    case 5: {
      int16_t mask;
      Mouse().PressInfo(bx, &mask, &bx, &cx, &dx);
      ax = mask;
      break;
    }
    default:
      break;  // functions the game does not use leave every register as it was
  }
}
