// The host's time of day, read many thousand times a second by the busy waits: the local time is
// looked up once at start-up and then carried forward on the monotonic clock, so a read costs no
// time-zone work and never goes backwards (not even when the wall clock is set back).
#pragma once

#include <cstdint>

class LocalClock {
 public:
  LocalClock();
  // Nanoseconds since the local midnight of the day the program started.
  int64_t Nanos() const;

 private:
  int64_t start_of_day_nanos_;
  int64_t start_monotonic_nanos_;
};
