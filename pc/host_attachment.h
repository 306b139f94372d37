// The one place that knows which host the emulated PC runs on. Every part of the PC reaches its
// host through here; power-on attaches it.
#pragma once

#include "pc/host.h"

// The attached host; before any is attached, a stand-in whose clock moves a millisecond a poll,
// so a wait started before power-on still ends.
Host& CurrentHost();

void AttachHost(Host& host);
