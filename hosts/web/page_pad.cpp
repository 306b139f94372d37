/*
 * Turns successive looks at a gamepad into pointer moves and button events for the game. Each look
 * is compared with what was kept from earlier ones, so a button held over many frames is queued
 * once going down and once coming up. Stick and d-pad give speeds, added up over time into a place
 * on the canvas. Within one look the aim is queued before the buttons, so a press follows the move
 * of its own frame.
 */
#include "hosts/web/page_pad.h"

#include <algorithm>

#include "hosts/shared/pad_aim.h"
#include "hosts/shared/pointer_mapping.h"
#include "hosts/web/browser.h"
#include "pc/mouse_driver.h"

namespace {

// A frame comes late in a busy page; the aim moves no further than a tenth of a second's worth.
constexpr double kLongestStepSeconds = 0.1;

WindowBox CanvasBox() {
  double box[4];
  zap_canvas_box(box);
  return WindowBox{box[0], box[1], box[2] > 0 ? box[2] : 1, box[3] > 0 ? box[3] : 1};
}

}  // namespace

void PagePad::Take(const RawPad& pad, double now_ms) {
  if (input_.Paused()) {
    // Paused, the pad's state is kept but nothing goes to the game save releases.
    if (last_.a && !pad.a) Edge(PadButton::kA, true, false);
    // Can only fall here: an A pressed during the pause is not kept, so if still held afterwards
    // it counts as a fresh press.
    last_.a = last_.a && pad.a;
    if (trigger_down_ && !TriggerDown(pad.trigger, true)) {
      trigger_down_ = false;
      Edge(PadButton::kTrigger, true, false);
    }
    last_step_ms_.reset();
    return;
  }
  if ((pad.dpad_x != 0 || pad.dpad_y != 0) && last_.dpad_x == 0 && last_.dpad_y == 0) {
    dpad_since_ms_ = now_ms;
  }
  Aim(pad, now_ms);
  Edge(PadButton::kA, last_.a, pad.a);
  Edge(PadButton::kB, last_.b, pad.b);
  Edge(PadButton::kStart, last_.start, pad.start);
  const bool trigger = TriggerDown(pad.trigger, trigger_down_);
  Edge(PadButton::kTrigger, trigger_down_, trigger);
  trigger_down_ = trigger;
  last_ = pad;
}

void PagePad::Edge(PadButton button, bool was, bool is) {
  if (was == is) return;
  if (is) input_.PlayerActed();
  input_.AddPad(button, is);
}

void PagePad::Aim(const RawPad& pad, double now_ms) {
  const PadVelocity stick = StickVelocity(pad.stick_x, pad.stick_y);
  const PadVelocity dpad = DpadVelocity(pad.dpad_x, pad.dpad_y, (now_ms - dpad_since_ms_) / 1000.0);
  const double vx = std::clamp(stick.x + dpad.x, -1.0, 1.0);
  const double vy = std::clamp(stick.y + dpad.y, -1.0, 1.0);
  const WindowBox box = CanvasBox();
  // At rest the step time is dropped, so the next push starts again from the game's pointer, which
  // the mouse may have moved meanwhile.
  if (vx == 0 && vy == 0) {
    last_step_ms_.reset();
    return;
  }
  if (!last_step_ms_) {
    // The aim sets out from where the game's pointer is, which the page cannot move.
    int16_t mask = 0, x = 0, y = 0;
    Mouse().Status(&mask, &x, &y);
    const WindowPoint from = DriverToWindow(x, y, box, Mouse().MaxX(), Mouse().MaxY());
    aim_x_ = from.x;
    aim_y_ = from.y;
    last_step_ms_ = now_ms;
    return;
  }
  // At full speed on a canvas 640 wide, a 16 ms frame moves the aim 10.24 pixels; a 500 ms gap
  // counts as 0.1 s and moves it 64.
  const double seconds = std::min((now_ms - *last_step_ms_) / 1000.0, kLongestStepSeconds);
  last_step_ms_ = now_ms;
  aim_x_ = std::clamp(aim_x_ + vx * box.w * seconds, box.x, box.x + box.w - 1);
  aim_y_ = std::clamp(aim_y_ + vy * box.h * seconds, box.y, box.y + box.h - 1);
  input_.AddAt(HostEvent::Pointer(0, 0), aim_x_, aim_y_);
}

void PagePad::LetEverythingGo() {
  if (last_.a) input_.AddPad(PadButton::kA, false);
  if (trigger_down_) input_.AddPad(PadButton::kTrigger, false);
  last_ = RawPad{};
  trigger_down_ = false;
  last_step_ms_.reset();
}
