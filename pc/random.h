// The 24-bit pseudo-random generator that the bees reseed from the clock before every draw.
#pragma once

#include <cstdint>

constexpr uint32_t kRandomStartState = 0x050000;

// One state for the whole run; the top 8 bits are always zero.
extern uint32_t RandomState;

// Replaces bits 8..23 of RandomState from the bit pattern of t widened to a double.
void RandomSeedFromClock(float t);

// Advances RandomState and returns it / 2^24.
float NextRandom();
