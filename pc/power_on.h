// Power-on of the emulated PC: attach the host and reset every part to its start state. It sits
// above every part, and nothing in the PC includes it.
#pragma once

#include "pc/host.h"

// Text mode, no picture buffers, empty keyboard buffer, idle speaker, mouse at 0,0,
// RandomState 0x050000, and the given host.
void StartPc(Host& host);
