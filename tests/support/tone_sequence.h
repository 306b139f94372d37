// The game's tone sequence as PlayTone queues it: a shot's three tones and the click.
#pragma once

#include <cstdint>

#include "pc/pit_timer.h"

struct SequenceTone {
  int16_t frequency;
  float duration;  // clock ticks, as the game passes it
  uint16_t ticks;  // tone-timer ticks it sounds for
};

inline constexpr SequenceTone kShotSequence[] = {
    {500, 2.0f, 66}, {300, 1.0f, 33}, {400, 2.0f, 66}, {57, 0.5f, 16}};

inline constexpr double kSamplesPerTick = 48000.0 / kToneTimerHz;

inline uint16_t DivisorFor(int16_t frequency) {
  return static_cast<uint16_t>(kPitHz / frequency);
}
inline double SoundingHz(int16_t frequency) {
  return kPitClockHz / DivisorFor(frequency);
}
