// The program on a real host's game thread: its exit status, whatever way it ends.
#pragma once

#include <functional>

#include "pc/host.h"

// Runs the program; an end thrown past it (a close at the first poll) gives its status, and
// anything else that escapes it one line on stderr and kExitFailure.
int RunProgramOn(const std::function<int(Host&)>& program, Host& host);
