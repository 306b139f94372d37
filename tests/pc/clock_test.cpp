// The time-of-day clock and the wait rule.
#include "pc/clock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "hosts/sim/sim_host.h"
#include "pc/pit_timer.h"
#include "pc/power_on.h"

namespace {

// A clock that stands wherever the test puts it; polls do not move it.
class StandingHost : public Host {
 public:
  int64_t LocalNanos() override { return now; }
  void Poll() override { ++polls; }
  void WarpPointer(int, int) override {}
  bool Interactive() override { return false; }
  int64_t now = 0;
  int polls = 0;
};

// First nanosecond of timer step k.
int64_t TickStart(int64_t k) {
  return ClockStepStart(k);
}

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { StartPc(host_); }
  float ReadingAt(int64_t nanos) {
    host_.now = nanos;
    return ClockSeconds();
  }
  StandingHost host_;
};

TEST_F(ClockTest, ReadingsOfKnownTimes) {
  struct Case {
    int64_t nanos;
    float seconds;
  };
  const Case cases[] = {
      {0, 0.0f},                                             // midnight
      {TickStart(1) - 1, 0.0f},                              // still the first step
      {TickStart(1), 0.05f},                                 // 5 hundredths
      {TickStart(2), 0.10f},                                 // 10
      {TickStart(3), 0.16f},                                 // 16: steps of 5 or 6
      {43'200 * SimHost::kNanosPerSecond, 43199.98828125f},  // noon falls inside a step
      {86'399'990'000'000, 86399.9375f},     // 23:59:59.99 is in the step that shows .94
      {kNanosPerDay - 1, 86399.9921875f},    // the day's last step shows 23:59:59.99
      {kNanosPerDay, 0.0f},                  // the next midnight
      {kNanosPerDay + TickStart(2), 0.10f},  // and on into the next day
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadingAt(c.nanos), c.seconds) << c.nanos;
  }
  EXPECT_EQ(host_.polls, static_cast<int>(std::size(cases))) << "every reading polls the host once";
}

// Over a whole day: the reading changes exactly at the start of each timer step and nowhere
// else, by 5 or 6 hundredths a step.
TEST_F(ClockTest, MovesOncePerStepAllDay) {
  const int64_t steps_per_day = 1'573'041;  // 86400 s / ClockTick, rounded up
  float previous = ReadingAt(0);
  int64_t previous_hundredths = 0;
  for (int64_t k = 1; k < steps_per_day; ++k) {
    const float before = ReadingAt(TickStart(k) - 1);
    const float at = ReadingAt(TickStart(k));
    ASSERT_EQ(before, previous) << "step " << k;
    const int64_t hundredths = std::llround(static_cast<double>(at) * 100.0);
    const int64_t jump = hundredths - previous_hundredths;
    ASSERT_TRUE(jump == 5 || jump == 6) << "step " << k << " jumps " << jump;
    previous = at;
    previous_hundredths = hundredths;
  }
  EXPECT_EQ(previous, 86399.9921875f);
  EXPECT_EQ(ReadingAt(kNanosPerDay), 0.0f);
}

TEST_F(ClockTest, TicksKeepCountingPastMidnight) {
  host_.now = TickStart(5);
  EXPECT_EQ(ClockTicksNow(), 5);
  host_.now = TickStart(5) - 1;
  EXPECT_EQ(ClockTicksNow(), 4);
  host_.now = kNanosPerDay + TickStart(3);
  EXPECT_EQ(ClockTicksNow(), ClockStepsIn(kNanosPerDay) + 3);
}

TEST_F(ClockTest, PassedIsStrictAndFormsTheSumExactly) {
  // At midnight the next step reads 0.05: equal to 0 + 0.05 is not past it.
  host_.now = TickStart(1);
  EXPECT_FALSE(ClockPassed(0.0f, 0.05f));
  EXPECT_TRUE(ClockPassed(0.0f, 0.04f));
  EXPECT_FALSE(ClockPassed(0.05f, 0.0f)) << "a wait of 0 needs the next step";
  host_.now = TickStart(2);
  EXPECT_TRUE(ClockPassed(0.05f, 0.0f));

  // From step 600003 (32955.4609375) the next step reads 32955.51171875: past the exact sum
  // with 0.05, but equal to that sum rounded to a single, which would wait a step longer.
  const float reference = ReadingAt(TickStart(600'003));
  ASSERT_EQ(reference, 32955.4609375f);
  host_.now = TickStart(600'004);
  EXPECT_TRUE(ClockPassed(reference, 0.05f));
}

TEST_F(ClockTest, ReadingBackPastMidnightCountsAsTheNextDay) {
  const float late = 86399.9375f;
  host_.now = TickStart(1);  // 0.05 the next day
  EXPECT_FALSE(ClockPassed(late, 0.2f));
  EXPECT_TRUE(ClockPassed(late, 0.1f));
  host_.now = 30'000 * SimHost::kNanosPerSecond;
  EXPECT_TRUE(ClockPassed(late, 0.2f)) << "hours later the wait is long over";
  // A reading a little behind the reference is not a new day.
  EXPECT_FALSE(ClockPassed(31'000.0f, 0.0f));
}

struct WaitCase {
  const char* name;
  double start_seconds;  // local time at power-on
  float d;
};

class WaitTest : public ::testing::TestWithParam<WaitCase> {};

// A wait ends on the first step whose reading is past reference + d, across midnight too.
TEST_P(WaitTest, EndsAtTheFirstStepPastItsLength) {
  const WaitCase& c = GetParam();
  SimHost host(SimHost::Seconds(c.start_seconds), 100'000);
  StartPc(host);
  const float reference = ClockSeconds();
  const int64_t begin = host.LocalNanos();
  WaitSeconds(c.d, reference);
  const int64_t end = host.LocalNanos();
  const double waited = static_cast<double>(end - begin) / SimHost::kNanosPerSecond;
  // Readings lag their step's start by under a hundredth, and a single rounds them by less.
  EXPECT_GT(waited, c.d - kClockTick - 0.02) << c.name;
  EXPECT_LE(waited, c.d + kClockTick + 0.02) << c.name;
  // The end comes at the first poll of a new step; steps count from each midnight.
  const auto tick_of = [](int64_t ns) { return ClockStepsIn(ns % kNanosPerDay); };
  EXPECT_NE(tick_of(end), tick_of(end - 100'000)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Clock, WaitTest,
                         ::testing::Values(WaitCase{"zero", 1000.0, 0.0f},
                                           WaitCase{"short", 1000.0, 0.01f},
                                           WaitCase{"kill pause", 43200.0, 0.15f},
                                           WaitCase{"seconds", 5000.0, 2.0f},
                                           WaitCase{"across midnight", 86399.8, 0.5f},
                                           WaitCase{"from the last step", 86399.999, 0.0f}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
