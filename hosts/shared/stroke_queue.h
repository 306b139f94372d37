// Input from a host's window or page on its way into the PC. Pointer places are kept in window
// coordinates with the picture's box at that moment, because only the game's side knows the
// mouse driver's range for the mode it is in when the input is taken; and the input is handed
// over one stroke a poll: a burst taken in at once (a busy machine, a paste, a late wake-up)
// must not fill the keyboard buffer or the press count faster than the game, polling many times
// between keys, could ever have read them.
#pragma once

#include <deque>
#include <vector>

#include "hosts/shared/pad_buttons.h"
#include "hosts/shared/pointer_mapping.h"
#include "pc/host_event.h"

// The game sees what a poll brought only as it goes on, perhaps past another poll or two of the
// same pass: so many polls after a change do not rest.
inline constexpr int kPollsAfterChange = 16;

struct PlacedInput {
  HostEvent event;        // for a pointer move, kPointer with x, y unused
  bool at_point = false;  // the pointer was at (window_x, window_y) when it happened
  double window_x = 0, window_y = 0;
  WindowBox box;
  // A gamepad button: the game's side makes of it what the program is waiting for.
  PadButton pad = PadButton::kNone;
  bool pad_down = false;

  // What happened with the pointer at (x, y) of a window showing the picture in `box` (a plain
  // HostEvent{} for a move alone).
  static PlacedInput At(const HostEvent& event, double x, double y, const WindowBox& box) {
    PlacedInput in;
    in.event = event;
    in.at_point = true;
    in.window_x = x;
    in.window_y = y;
    in.box = box;
    return in;
  }
  // Input with no place of its own: a key, say, or the end.
  static PlacedInput Plain(const HostEvent& event) {
    PlacedInput in;
    in.event = event;
    return in;
  }
  static PlacedInput Pad(PadButton button, bool down) {
    PlacedInput in;
    in.pad = button;
    in.pad_down = down;
    return in;
  }
};

class StrokeQueue {
 public:
  void Add(const PlacedInput& input) { waiting_.push_back(input); }
  bool Empty() const { return waiting_.empty(); }
  void Clear() { waiting_.clear(); }

  // Everything up to and including the next keystroke or button press (a gamepad's included),
  // as the host events the PC takes: places in driver units of the current mode, moves with
  // nothing between them merged into the last, a gamepad's buttons as what the PC was last asked
  // for. They replace what *out held, in its room: a poll allocates nothing.
  void TakeStroke(std::vector<HostEvent>* out);

 private:
  std::deque<PlacedInput> waiting_;
};
