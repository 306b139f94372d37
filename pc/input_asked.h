// What kind of input the program last asked the PC for: the mouse driver's position or presses,
// a key going down (the timed pause), or a keystroke from the buffer. The PC's own note, read by
// a host that must turn a device without keys or a pointer of its own (a gamepad) into what the
// program is waiting for.
#pragma once

#include <cstdint>

enum class InputAsked : uint8_t { kNothing, kPointer, kKeyDown, kKeystroke };

void NoteInputAsked(InputAsked asked);
InputAsked LastInputAsked();
// Back to kNothing, as at power-on.
void ResetInputAsked();
