/*
 * Empties the queue one stroke at a time, turning window places into driver units and pad buttons
 * into host events only when they are taken, so both follow the PC's state at that moment.
 */
#include "hosts/shared/stroke_queue.h"

#include "pc/input_asked.h"
#include "pc/mouse_driver.h"

namespace {

bool EndsStroke(const PlacedInput& in) {
  if (in.pad != PadButton::kNone) return in.pad_down;
  const HostEvent& e = in.event;
  // A bare key-down does not end the stroke, so it stays together with the keystroke that follows
  // it. Releases do not end it either.
  return e.kind == HostEvent::Kind::kKey || (e.kind == HostEvent::Kind::kButton && e.down);
}

}  // namespace

void StrokeQueue::TakeStroke(std::vector<HostEvent>* out) {
  const MouseDriver& mouse = Mouse();
  out->clear();
  while (!waiting_.empty()) {
    const PlacedInput in = waiting_.front();
    waiting_.pop_front();
    if (in.at_point) {
      const DriverPoint p =
          WindowToDriver(in.window_x, in.window_y, in.box, mouse.MaxX(), mouse.MaxY());
      // The driver keeps only the latest place.
      if (!out->empty() && out->back().kind == HostEvent::Kind::kPointer) out->pop_back();
      out->push_back(HostEvent::Pointer(p.x, p.y));
    }
    if (in.pad != PadButton::kNone) {
      PadButtonEvents(in.pad, in.pad_down, LastInputAsked(), out);
    } else if (in.event.kind != HostEvent::Kind::kPointer) {
      out->push_back(in.event);
    }
    if (EndsStroke(in)) break;
  }
}
