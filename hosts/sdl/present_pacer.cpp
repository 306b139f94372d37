/*
 * Keeps credit as a duration: elapsed time adds to it, up to two periods, and each present takes
 * one period off, stopping at zero.
 */
#include "hosts/sdl/present_pacer.h"

#include <algorithm>

PresentPacer::PresentPacer(Clock::duration period, Clock::time_point now)
    : period_(period), credit_(2 * period), earned_to_(now) {}

void PresentPacer::Earn(Clock::time_point now) {
  if (now > earned_to_) {
    credit_ = std::min(2 * period_, credit_ + (now - earned_to_));
    earned_to_ = now;
  }
}

PresentPacer::Clock::duration PresentPacer::WaitBeforePresent(Clock::time_point now) {
  Earn(now);
  // With a 16 ms period and 10 ms of credit, the wait is 6 ms.
  return credit_ >= period_ ? Clock::duration::zero() : period_ - credit_;
}

void PresentPacer::Presented(Clock::time_point now) {
  Earn(now);
  credit_ = std::max(Clock::duration::zero(), credit_ - period_);
}
