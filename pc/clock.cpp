// The time-of-day clock: the host's local time reduced to whole timer steps, shown in whole
// hundredths as the PC's get-time service gives them.
#include "pc/clock.h"

#include "pc/host_attachment.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;

}  // namespace

float ClockSeconds() {
  Host& host = CurrentHost();
  host.Poll();
  int64_t nanos = host.LocalNanos() % kNanosPerDay;
  if (nanos < 0) nanos += kNanosPerDay;
  const int64_t tick = ClockStepsIn(nanos);
  // The service reports the start of the current step in whole hundredths, rounded down.
  const int64_t hundredths = tick * 6'553'600 / kPitHz;
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

int64_t ClockTicksNow() {
  Host& host = CurrentHost();
  host.Poll();
  const int64_t nanos = host.LocalNanos();
  return nanos < 0 ? 0 : ClockStepsIn(nanos);
}

bool ClockPassed(float reference, float d) {
  double reading = ClockSeconds();
  const double start = reference;
  // A reading far below the reference means midnight passed since it was taken; seen from the
  // reference's day, the reading lies a day later, so a wait that straddles midnight still ends.
  if (reading < start - kSecondsPerDay / 2) reading += kSecondsPerDay;
  return reading > start + static_cast<double>(d);
}

void WaitSeconds(float d, float reference) {
  while (!ClockPassed(reference, d)) {
  }
}

void WaitSeconds(float d) {
  WaitSeconds(d, ClockSeconds());
}
