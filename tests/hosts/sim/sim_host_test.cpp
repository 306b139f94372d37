/*
 * Checks the simulated host, whose time is virtual: it starts where a test puts it and moves one
 * fixed step per poll, or by a chosen span through Advance. Tests schedule actions, clicks, keys
 * or a close at times counted from the host's start, move time on, then read the outcome from the
 * emulated PC. StartPc comes before the PC's clock, mouse, keyboard, tones or screen are used, and
 * hands it that test's host. Since no real time is involved, instants and tone ticks can be
 * compared exactly.
 */
#include "hosts/sim/sim_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/keyboard_queue.h"
#include "pc/mouse_driver.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "pc/text.h"
#include "pc/tones.h"
#include "tests/support/run_until_end.h"
#include "tests/support/temp_dir.h"
#include "tools/png/indexed_png.h"

namespace {

constexpr int64_t kStep = 100'000;
constexpr int64_t kMicro = 1'000;

// Stops at the first poll at or past the asked time, so it overshoots by less than one step: with
// 100 µs steps a target of 150 µs ends at 200 µs. A time already reached causes no poll.
void PollUntil(SimHost& host, int64_t elapsed) {
  while (host.Elapsed() < elapsed) host.Poll();
}

TEST(SimHostTest, TimeMovesOnlyByPollsAndAdvance) {
  // The odd 7 ns would be lost if the host rounded its start to microseconds or to whole steps.
  const int64_t start = 23 * 3600 * SimHost::kNanosPerSecond + 7;
  SimHost host(start, kStep);
  EXPECT_EQ(host.LocalNanos(), start);
  EXPECT_EQ(host.LocalNanos(), start) << "reading the time does not move it";
  EXPECT_EQ(host.Elapsed(), 0);

  host.Poll();
  host.Poll();
  EXPECT_EQ(host.LocalNanos(), start + 2 * kStep);
  EXPECT_EQ(host.polls, 2);

  // Not a whole number of steps: Advance lands exactly and is no poll of the game.
  host.Advance(250 * kMicro);
  EXPECT_EQ(host.Elapsed(), 2 * kStep + 250 * kMicro);
  EXPECT_EQ(host.polls, 2);

  // The emulated clock reads this time, polling once per read.
  StartPc(host);
  const int64_t polls_before = host.polls;
  const float reading = ClockSeconds();
  EXPECT_EQ(host.polls, polls_before + 1);
  // The clock moves in steps, so a reading may lag the host by up to one tick. At 23:00 there is
  // no midnight near enough to wrap it to 0.
  EXPECT_NEAR(reading, host.LocalNanos() / 1e9, kClockTick);
}

TEST(SimHostTest, ActionsRunAtTheirTimeInTheOrderGiven) {
  SimHost host(0, kStep);
  std::vector<std::pair<char, int64_t>> ran;  // action, virtual time it ran at
  // The name is copied because record's parameter is gone by the time the action runs; ran and
  // host outlive the polls, so references do.
  auto record = [&](char name) {
    return [&ran, &host, name] { ran.push_back({name, host.Elapsed()}); };
  };
  host.At(300 * kMicro, record('b'));
  host.At(150 * kMicro, record('a'));
  host.At(300 * kMicro, record('c'));
  host.At(0, record('z'));
  host.At(1000 * kMicro, [&] {
    ran.push_back({'d', host.Elapsed()});
    host.At(0, record('e'));  // already due: runs in the same poll, after d
  });

  // An action due at 0 does not run inside At. It waits for the first poll, which moves time to
  // 100 µs before running it.
  host.Poll();
  EXPECT_EQ(ran, (std::vector<std::pair<char, int64_t>>{{'z', 100 * kMicro}}));
  PollUntil(host, 1000 * kMicro);
  // Due at 150 µs, a runs at the 200 µs poll. b and c share a time and keep the order they were
  // added in, though a was added between them.
  const std::vector<std::pair<char, int64_t>> want = {{'z', 100 * kMicro},  {'a', 200 * kMicro},
                                                      {'b', 300 * kMicro},  {'c', 300 * kMicro},
                                                      {'d', 1000 * kMicro}, {'e', 1000 * kMicro}};
  EXPECT_EQ(ran, want);

  // Advance runs due actions too, at the step they fall in.
  host.At(1234 * kMicro, record('f'));
  // From 1000 µs this passes 1100, 1200 and 1300 µs, where f (due at 1234) runs, rather than at
  // the end, 1500 µs.
  host.Advance(kStep * 5);
  EXPECT_EQ(ran.back(), std::make_pair('f', int64_t{1300 * kMicro}));
}

TEST(SimHostTest, ClickGivesOnePressAtThePlaceAndAMoveGivesNone) {
  SimHost host(0, kStep);
  StartPc(host);
  SetScreenMode(ScreenMode::Mode320x200);
  host.MouseMoveAt(500 * kMicro, 10, 20);
  host.ClickAt(1000 * kMicro, 300, 150);

  int16_t mask, count, x, y;
  PollUntil(host, 500 * kMicro);
  Mouse().Status(&mask, &x, &y);
  EXPECT_EQ(mask, 0);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  Mouse().PressInfo(0, &mask, &count, &x, &y);
  EXPECT_EQ(count, 0);

  // This has to stop on the very poll of the press, since the button is up again at 1100 µs.
  PollUntil(host, 1000 * kMicro);
  Mouse().Status(&mask, &x, &y);
  EXPECT_EQ(mask, 1) << "the button is down for the poll of the press";
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 150);
  host.Poll();
  Mouse().Status(&mask, &x, &y);
  EXPECT_EQ(mask, 0) << "and up one step later";
  host.Advance(SimHost::Seconds(1));

  Mouse().PressInfo(0, &mask, &count, &x, &y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 150);
  Mouse().PressInfo(1, &mask, &count, &x, &y);
  EXPECT_EQ(count, 0) << "the right button stays untouched";
}

TEST(SimHostTest, TypedTextArrivesAsKeystrokesOneClockTickApart) {
  SimHost host(0, kStep);
  StartPc(host);
  const int64_t t0 = SimHost::Seconds(1);
  const int64_t tick = std::llround(kClockTick * SimHost::kNanosPerSecond);
  host.TypeAt(t0, "Hi!\r");
  host.KeyAt(t0 + 10 * tick, 0, 0x48);  // cursor up: no character, a scan code
  host.KeyDownAt(t0 + 11 * tick);

  // Totals expected while nothing is taken from the queue. A keystroke raises both counts, a bare
  // KeyDownAt only downs, hence 5 and 6 at the end. Points one step early still land before the
  // key is due, because PollUntil overshoots by less than a step.
  const struct {
    int64_t at;
    int keys;
    uint32_t downs;
  } timeline[] = {
      {t0 - kStep, 0, 0},        {t0, 1, 1},
      {t0 + tick - kStep, 1, 1}, {t0 + tick, 2, 2},
      {t0 + 3 * tick, 4, 4},     {t0 + 10 * tick, 5, 5},
      {t0 + 11 * tick, 5, 6},
  };
  for (const auto& point : timeline) {
    PollUntil(host, point.at);
    EXPECT_EQ(Keyboard().Count(), point.keys) << "at " << point.at;
    EXPECT_EQ(Keyboard().KeyDownCount(), point.downs) << "at " << point.at;
  }

  std::string typed;
  Keystroke key;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(Keyboard().Take(&key));
    typed += static_cast<char>(key.character);
  }
  EXPECT_EQ(typed, "Hi!\r");
  ASSERT_TRUE(Keyboard().Take(&key));
  EXPECT_EQ(key.character, 0);
  EXPECT_EQ(key.scan, 0x48);
  EXPECT_FALSE(Keyboard().Take(&key));
}

// The tone timer ticks on its own grid since power-on, whatever the host's step (each under a
// tick, as a game polls far faster than the timer ticks).
class SimHostToneTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(SimHostToneTest, TonesAreRecordedOnTheToneTimerGrid) {
  SimHost host(0, GetParam());
  StartPc(host);
  // Ticks 0..2 pass by 5 ms (tick 2 at 3.43 ms, tick 3 at 5.15 ms).
  host.Advance(5 * 1000 * kMicro);
  PlayTone(500, 2);
  PlayTone(300, 1);  // returns at once: the first has not started
  EXPECT_EQ(host.TonesPlayed().size(), 0u);
  PlayTone(400, 2);  // waits, by polling, until the first is over
  host.Advance(SimHost::Seconds(1));

  ASSERT_EQ(host.TonesPlayed().size(), 3u);
  // The first tone starts on tick 3, the first after 5 ms, and each next one where the last ends:
  // 3 + 66 = 69, then 69 + 33 = 102. A length unit is 33 timer ticks, and the divisor is the
  // timer's clock over the pitch, cut to a whole number: 1193182 / 400 = 2982.95 gives 2982.
  const SimHost::PlayedTone want[] = {{3, 2386, 66}, {3 + 66, 3977, 33}, {3 + 66 + 33, 2982, 66}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(host.TonesPlayed()[i].tick, want[i].tick);
    EXPECT_EQ(host.TonesPlayed()[i].divisor, want[i].divisor);
    EXPECT_EQ(host.TonesPlayed()[i].length, want[i].length);
  }
  EXPECT_FALSE(Tones().TimerRunning());
}

// All three steps are shorter than a timer tick of about 1.72 ms. 37 µs does not divide the 5 ms
// lead-in, so the polls fall off any round grid.
INSTANTIATE_TEST_SUITE_P(Steps, SimHostToneTest,
                         ::testing::Values(kStep, 37 * kMicro, 1000 * kMicro));

TEST(SimHostTest, CloseEndsAWaitWithTheNormalEnd) {
  SimHost host(0, kStep);
  StartPc(host);
  host.CloseAt(SimHost::Seconds(2));
  // The wait polls the host, so the close strikes inside it at 2 s, long before its 10 s are over.
  const std::optional<ProgramEnd> end = RunUntilEnd([] { WaitSeconds(10); });
  ASSERT_TRUE(end.has_value()) << "the wait outlived the close";
  EXPECT_EQ(end->status, 0);
  EXPECT_EQ(end->error_code, 0);
  EXPECT_GE(host.Elapsed(), SimHost::Seconds(2));
  EXPECT_LT(host.Elapsed(), SimHost::Seconds(2) + kStep);
  host.Poll();  // the close ran once and is gone
}

TEST(SimHostTest, ScreenPngHoldsTheScreen) {
  SimHost host(0, kStep);
  StartPc(host);
  TempDir dir;
  ASSERT_NE(dir.Path(), "");
  const std::string path = dir.In("screen.png");

  EXPECT_NE(SimHost::WriteScreenPng(path), "") << "text mode has no pixels";
  SetScreenMode(ScreenMode::Mode320x200);
  SetTextColour(14);
  PrintText("ZAP", false);
  ASSERT_EQ(SimHost::WriteScreenPng(path), "");

  IndexedImage image;
  ASSERT_EQ(ReadIndexedPng(path, &image), "");
  const Screen& screen = CurrentScreen();
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  EXPECT_EQ(image.pixels, std::vector<uint8_t>(screen.pixels, screen.pixels + 320 * 200));
  // Guards against two blank pictures comparing equal: the text must have left pixels of its
  // colour, 14.
  EXPECT_NE(std::count(image.pixels.begin(), image.pixels.end(), 14), 0);
}

}  // namespace
