// The window's present pacing: no more frames than refreshes in the long run, and a change after
// a quiet spell shown at once.
#include "hosts/sdl/present_pacer.h"

#include <gtest/gtest.h>

namespace {

using Clock = PresentPacer::Clock;
using std::chrono::milliseconds;

constexpr Clock::duration kRefresh = std::chrono::microseconds(16'667);

// Offers a change every `every` from `start` for `length` and presents whenever allowed;
// returns how many presents were made.
int PresentsOfAStream(PresentPacer& pacer, Clock::time_point start, Clock::duration every,
                      Clock::duration length) {
  int presents = 0;
  for (Clock::time_point t = start; t < start + length; t += every) {
    if (pacer.WaitBeforePresent(t) == Clock::duration::zero()) {
      pacer.Presented(t);
      ++presents;
    }
  }
  return presents;
}

TEST(PresentPacer, AChangeAfterAQuietSpellShowsAtOnceEvenCloseBehindTheLastFrame) {
  const Clock::time_point t0{};
  PresentPacer pacer(kRefresh, t0);
  EXPECT_EQ(pacer.WaitBeforePresent(t0), Clock::duration::zero());
  pacer.Presented(t0);  // a bee moved
  const Clock::time_point crosshair = t0 + milliseconds(2);
  EXPECT_EQ(pacer.WaitBeforePresent(crosshair), Clock::duration::zero());
  pacer.Presented(crosshair);
  // A third frame so soon waits until a refresh's credit is earned again.
  const Clock::time_point third = t0 + milliseconds(3);
  const Clock::duration wait = pacer.WaitBeforePresent(third);
  EXPECT_GT(wait, Clock::duration::zero());
  EXPECT_EQ(pacer.WaitBeforePresent(third + wait), Clock::duration::zero());
  EXPECT_LE(third + wait, t0 + kRefresh + milliseconds(2) + std::chrono::microseconds(1));
}

TEST(PresentPacer, AStreamOfChangesShowsNoMoreThanOnceARefresh) {
  struct Case {
    Clock::duration every;
    int most;  // presents allowed in one second
  };
  // Faster than the refresh, at it and just under it: one a refresh, plus the two of credit
  // banked before the stream began.
  for (const Case c : {Case{std::chrono::microseconds(100), 62}, Case{milliseconds(1), 62},
                       Case{kRefresh, 62}, Case{milliseconds(15), 62}}) {
    SCOPED_TRACE(c.every.count());
    const Clock::time_point t0{};
    PresentPacer pacer(kRefresh, t0);
    const int presents = PresentsOfAStream(pacer, t0, c.every, std::chrono::seconds(1));
    EXPECT_LE(presents, c.most);
    EXPECT_GE(presents, 59);  // and not fewer than the display can show
  }
}

TEST(PresentPacer, CreditIsCappedAtTwoRefreshes) {
  const Clock::time_point t0{};
  PresentPacer pacer(kRefresh, t0);
  pacer.Presented(t0);
  const Clock::time_point later = t0 + std::chrono::seconds(10);  // a long still screen
  EXPECT_EQ(PresentsOfAStream(pacer, later, std::chrono::microseconds(100), milliseconds(1)), 2);
}

TEST(PresentPacer, ChangesSlowerThanTheRefreshAreNeverHeldBack) {
  const Clock::time_point t0{};
  PresentPacer pacer(kRefresh, t0);
  // The bees' clock step, 54.9 ms: every change shows the moment it comes.
  const Clock::duration step = std::chrono::microseconds(54'925);
  EXPECT_EQ(PresentsOfAStream(pacer, t0, step, 100 * step), 100);
}

}  // namespace
