// The emulated PC's own access to the pixel store: text drawing writes cells into it and power-on
// puts it back to the machine's text mode.
#pragma once

#include "platform/screen.h"

Screen& MutableScreen();

// Text mode, no pixels, as the machine starts.
void ResetScreen();
