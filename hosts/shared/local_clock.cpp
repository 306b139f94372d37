/*
 * Pairs one wall-clock reading with one monotonic reading, then adds the monotonic time elapsed
 * since.
 */
#include "hosts/shared/local_clock.h"

#include <ctime>

namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;

int64_t MonotonicNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * kNanosPerSecond + ts.tv_nsec;
}

}  // namespace

LocalClock::LocalClock() {
  timespec wall;
  clock_gettime(CLOCK_REALTIME, &wall);
  start_monotonic_nanos_ = MonotonicNanos();
  tm local = {};
  localtime_r(&wall.tv_sec, &local);
  const int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  start_of_day_nanos_ = seconds * kNanosPerSecond + wall.tv_nsec;
}

int64_t LocalClock::Nanos() const {
  // Does not wrap at midnight: a program started at 23:00 reads 25 hours' worth two hours later.
  return start_of_day_nanos_ + (MonotonicNanos() - start_monotonic_nanos_);
}
