// A gamepad's buttons as what the program is waiting for: it has no keys and no mouse of its
// own, so each press becomes the input the PC was last asked for. Aiming, A and the right
// trigger are the left mouse button; at the timed pause any of A, B and Start is a key going
// down, which leaves nothing in the keyboard buffer; where keystrokes are read, A types Y, B
// types N and Start is Enter. The trigger is always the button.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/host_event.h"
#include "pc/input_asked.h"

enum class PadButton : uint8_t { kNone, kA, kB, kStart, kTrigger };

// The host events for one button going down or up while the PC was last asked for `asked`.
void PadButtonEvents(PadButton button, bool down, InputAsked asked, std::vector<HostEvent>* out);
