// The time-of-day clock as the game reads it: seconds since midnight as a single, moving once
// per system-timer step, and the one wait rule every delay follows.
#pragma once

#include <cstdint>

#include "pc/pit_timer.h"

// Polls the host once and reads the local time of day.
float ClockSeconds();

// Timer steps since the host's midnight; keeps counting past midnight.
int64_t ClockTicksNow();

// Reads the clock once: true when the reading is strictly greater than reference + d, the sum
// formed exactly. A reading that fell back past midnight counts as a day later.
bool ClockPassed(float reference, float d);

// The wait rule: polls until ClockPassed(reference, d).
void WaitSeconds(float d, float reference);
// The same from a fresh reading.
void WaitSeconds(float d);
