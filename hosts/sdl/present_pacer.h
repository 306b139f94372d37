// When the window may show a new frame: on average at most once a display refresh, and yet at
// once for a change that follows a quiet spell, even one close behind the last frame (the
// crosshair moved just after a bee did). Presents are paid in refreshes of credit, earned with
// time, up to two.
#pragma once

#include <chrono>

class PresentPacer {
 public:
  using Clock = std::chrono::steady_clock;

  PresentPacer(Clock::duration period, Clock::time_point now);

  // How long from `now` until a present may be made; zero when it may be made now.
  Clock::duration WaitBeforePresent(Clock::time_point now);
  // A present was made at `now`.
  void Presented(Clock::time_point now);

 private:
  void Earn(Clock::time_point now);

  Clock::duration period_;
  Clock::duration credit_;
  Clock::time_point earned_to_;
};
