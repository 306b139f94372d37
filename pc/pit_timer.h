// The PC's timer chip in whole numbers: the 1193180 Hz input clock, the system-timer step of
// 65536 cycles that moves the time of day, and the tone timer of 2048 cycles that paces the
// speaker. Every conversion between nanoseconds and steps or ticks goes through here, so the
// clock, the tone player, both hosts and the tests count the same instants.
#pragma once

#include <cstdint>

inline constexpr int64_t kPitHz = 1'193'180;
inline constexpr int64_t kNanosPerSecond = 1'000'000'000;
inline constexpr int64_t kNanosPerDay = 86'400 * kNanosPerSecond;
inline constexpr int64_t kPitCyclesPerClockStep = 65'536;
inline constexpr int64_t kPitCyclesPerToneTick = 2'048;
// A clock step is exactly 32 tone ticks of the same chip.
static_assert(kPitCyclesPerClockStep % kPitCyclesPerToneTick == 0);

inline constexpr double kPitClockHz = static_cast<double>(kPitHz);
inline constexpr double kToneTimerHz = kPitClockHz / kPitCyclesPerToneTick;
// One step of the system timer, 65536/1193180 s.
inline constexpr double kClockTick = static_cast<double>(kPitCyclesPerClockStep) / kPitClockHz;

// Whole periods of `cycles` PIT cycles in `nanos` (not negative). The product overflows 64 bits
// within a day, so it is formed in 128.
constexpr int64_t PitPeriodsIn(int64_t nanos, int64_t cycles) {
  return static_cast<int64_t>(static_cast<unsigned __int128>(nanos) * kPitHz /
                              (static_cast<unsigned __int128>(cycles) * kNanosPerSecond));
}

// The first whole nanosecond at or after the start of period k of `cycles` PIT cycles.
constexpr int64_t PitPeriodStart(int64_t k, int64_t cycles) {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(k) * cycles * kNanosPerSecond;
  return static_cast<int64_t>((scaled + kPitHz - 1) / kPitHz);
}

// System-timer steps in `nanos`, and the nanosecond at which step k begins.
constexpr int64_t ClockStepsIn(int64_t nanos) {
  return PitPeriodsIn(nanos, kPitCyclesPerClockStep);
}
constexpr int64_t ClockStepStart(int64_t k) {
  return PitPeriodStart(k, kPitCyclesPerClockStep);
}

// Tone-timer ticks in `nanos`, and the nanosecond at which tick k falls due.
constexpr int64_t ToneTicksIn(int64_t nanos) {
  return PitPeriodsIn(nanos, kPitCyclesPerToneTick);
}
constexpr int64_t ToneTickStart(int64_t k) {
  return PitPeriodStart(k, kPitCyclesPerToneTick);
}

static_assert(ClockStepsIn(ClockStepStart(1'573'040)) == 1'573'040);
static_assert(ClockStepsIn(ClockStepStart(1'573'040) - 1) == 1'573'039);
static_assert(ToneTicksIn(ToneTickStart(50'000'000)) == 50'000'000);

// The time of day as the game can tell it apart: the clock step of the day it falls in, counted
// across days. The game reads the clock only through its steps, so a host may report, for any
// instant, the first nanosecond of its step without the game seeing a difference.
inline constexpr int64_t kClockStepsPerDay = ClockStepsIn(kNanosPerDay - 1) + 1;

constexpr int64_t ClockIndex(int64_t nanos) {
  return nanos / kNanosPerDay * kClockStepsPerDay + ClockStepsIn(nanos % kNanosPerDay);
}
constexpr int64_t ClockIndexStart(int64_t index) {
  return index / kClockStepsPerDay * kNanosPerDay + ClockStepStart(index % kClockStepsPerDay);
}

// The instant as the game can tell it: the first nanosecond of its clock step. A host reports
// each instant so, and a recording then needs to hold only the steps.
constexpr int64_t StartOfClockStep(int64_t nanos) {
  return ClockIndexStart(ClockIndex(nanos));
}

static_assert(kClockStepsPerDay == 1'573'041);
static_assert(StartOfClockStep(ClockIndexStart(7) + 54'924'000) == ClockIndexStart(7));
static_assert(StartOfClockStep(ClockIndexStart(8) - 1) == ClockIndexStart(7));
static_assert(ClockIndex(ClockIndexStart(kClockStepsPerDay)) == kClockStepsPerDay);
static_assert(ClockIndex(kNanosPerDay - 1) == kClockStepsPerDay - 1);

// The last clock index whose first nanosecond a signed 64-bit count holds: 292 years of steps, far
// past any clock a host reads. A recording that goes further is damaged.
inline constexpr int64_t kMaxClockIndex = INT64_MAX / kNanosPerDay * kClockStepsPerDay - 1;
// Formed at compile time, so an overflow here would not compile.
static_assert(ClockIndex(ClockIndexStart(kMaxClockIndex)) == kMaxClockIndex);
