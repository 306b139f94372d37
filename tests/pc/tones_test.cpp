// The tone queue, PlayTone's rounding, waits and checks, the timed pause and the bell.
#include "pc/tones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "hosts/sim/sim_host.h"
#include "pc/clock.h"
#include "pc/keyboard_queue.h"
#include "pc/pit_timer.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "tests/support/run_until_end.h"

namespace {

using Played = SimHost::PlayedTone;

int64_t TickOf(int64_t nanos) {
  return ClockStepsIn(nanos);
}

// Nanoseconds since power-on at which ToneTimer tick k is due.
int64_t ToneTickTime(int64_t k) {
  return ToneTickStart(k);
}

class TonesTest : public ::testing::Test {
 protected:
  void SetUp() override { StartPc(host_); }
  // Lets the player run until it has stopped.
  void PlayOut() {
    while (Tones().TimerRunning()) host_.Advance(SimHost::Seconds(0.01));
  }
  // Power-on at a time a little past the start of a clock step.
  SimHost host_{SimHost::Seconds(1000.01), 100'000};
};

TEST_F(TonesTest, DivisorAndLengthOfEachCall) {
  struct Case {
    int16_t frequency;
    float duration;
    uint16_t divisor;
    uint16_t length;
  };
  const Case cases[] = {
      {57, 0.5f, 20932, 16},         // the click
      {500, 2.0f, 2386, 66},         // the kill sound
      {300, 1.0f, 3977, 33},         //
      {400, 2.0f, 2982, 66},         //
      {37, 1.0f, 32248, 33},         // the lowest tone
      {32767, 1.0f, 36, 33},         // the highest
      {0, 1.0f, 18, 33},             // a rest
      {500, 0.25f, 2386, 9},         // n = 5.5 rounds to 6
      {500, 0.75f, 2386, 24},        // n = 16.5 rounds to 16
      {500, 65535.4f, 2386, 65535},  // n and L capped
  };
  for (const Case& c : cases) {
    StartPc(host_);
    const size_t before = host_.TonesPlayed().size();
    PlayTone(c.frequency, c.duration);
    host_.Advance(SimHost::Seconds(0.005));
    ASSERT_EQ(host_.TonesPlayed().size(), before + 1) << c.frequency << " Hz, " << c.duration;
    const Played& tone = host_.TonesPlayed().back();
    EXPECT_EQ(tone.divisor, c.divisor) << c.frequency << " Hz, " << c.duration;
    EXPECT_EQ(tone.length, c.length) << c.frequency << " Hz, " << c.duration;
    Tones().Silence();
  }
}

// Two calls return at once; the third waits until the sounding tone has at most one tick left;
// all three sound back to back and the player then stops with the speaker off.
TEST_F(TonesTest, QueuedTonesPlayBackToBack) {
  const int64_t polls = host_.polls;
  PlayTone(500, 2.0f);
  PlayTone(300, 1.0f);
  EXPECT_EQ(host_.polls, polls) << "the first two calls do not wait";
  PlayTone(400, 2.0f);
  EXPECT_GT(host_.polls, polls);
  ASSERT_EQ(host_.TonesPlayed().size(), 1u);
  EXPECT_EQ(Tones().TicksLeft(), 1);
  EXPECT_EQ(Tones().Waiting(), 2);
  const int64_t first = host_.TonesPlayed()[0].tick;
  EXPECT_LE(host_.Elapsed(), ToneTickTime(first + 65) + 100'000) << "returned as soon as it could";

  PlayOut();
  const std::vector<Played>& played = host_.TonesPlayed();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[1].tick, first + 66);
  EXPECT_EQ(played[1].divisor, 3977);
  EXPECT_EQ(played[2].tick, first + 66 + 33);
  EXPECT_EQ(played[2].divisor, 2982);
  EXPECT_FALSE(Tones().SpeakerOn());
  EXPECT_EQ(Tones().Waiting(), 0);
}

// A host that polls less often than the tone timer ticks (a busy desktop) must not lose the
// one tick in which the next tone may be queued: the tones still follow without a gap.
TEST(TonesSlowPollTest, TonesStayBackToBackWhenPollsSleepThroughTheRoomTick) {
  for (const int64_t step : {3'000'000, 5'000'000, 7'000'000}) {
    SimHost host(SimHost::Seconds(1000.01), step);
    StartPc(host);
    PlayTone(500, 2.0f);
    PlayTone(300, 1.0f);
    PlayTone(400, 2.0f);
    PlayTone(57, 0.5f);
    while (Tones().TimerRunning()) host.Poll();
    const std::vector<Played>& played = host.TonesPlayed();
    ASSERT_EQ(played.size(), 4u) << "step " << step;
    EXPECT_EQ(played[1].tick, played[0].tick + 66) << "step " << step;
    EXPECT_EQ(played[2].tick, played[0].tick + 99) << "step " << step;
    EXPECT_EQ(played[3].tick, played[0].tick + 165) << "step " << step;
  }
}

// The player's own steps: a tone sounds for exactly its length, then the timer stops.
TEST_F(TonesTest, PlayerStopsWhenTheLastToneEnds) {
  TonePlayer player;
  EXPECT_FALSE(player.Tick().started) << "a stopped timer does nothing";
  player.Enqueue({2386, 3});
  EXPECT_TRUE(player.TimerRunning());
  EXPECT_TRUE(player.SpeakerOn());
  const TonePlayer::TickResult start = player.Tick();
  ASSERT_TRUE(start.started);
  EXPECT_EQ(start.started->divisor, 2386);
  EXPECT_EQ(player.Waiting(), 0);
  for (int tick = 1; tick < 3; ++tick) {
    const TonePlayer::TickResult result = player.Tick();
    EXPECT_FALSE(result.started || result.stopped) << tick;
    EXPECT_TRUE(player.SpeakerOn()) << tick;
  }
  EXPECT_TRUE(player.Tick().stopped);
  EXPECT_FALSE(player.TimerRunning());
  EXPECT_FALSE(player.SpeakerOn());
}

TEST_F(TonesTest, ZeroDurationSilencesAndEmptiesTheQueue) {
  PlayTone(500, 2.0f);
  PlayTone(300, 1.0f);
  host_.Advance(SimHost::Seconds(0.01));
  ASSERT_TRUE(Tones().SpeakerOn());
  PlayTone(500, 0.0f);
  EXPECT_FALSE(Tones().SpeakerOn());
  EXPECT_FALSE(Tones().TimerRunning());
  EXPECT_EQ(Tones().Waiting(), 0);
  EXPECT_EQ(Tones().TicksLeft(), 0);
  host_.Advance(SimHost::Seconds(0.5));
  EXPECT_EQ(host_.TonesPlayed().size(), 1u) << "the waiting tone never sounds";
}

// n rounds to 0: the call neither queues nor waits, even when a normal call would wait.
TEST_F(TonesTest, TinyDurationQueuesNothing) {
  PlayTone(500, 2.0f);
  PlayTone(300, 1.0f);
  const int64_t polls = host_.polls;
  PlayTone(400, 0.02f);                 // n = 0.44
  PlayTone(400, 1.0f / 44.0f - 1e-4f);  // just under one half
  EXPECT_EQ(host_.polls, polls);
  EXPECT_EQ(Tones().Waiting(), 2);
}

TEST_F(TonesTest, OutOfRangeCallsAreIllegalFunctionCalls) {
  struct Case {
    int16_t frequency;
    float duration;
  };
  const Case cases[] = {
      {500, -0.5f},    {500, -1e-30f}, {500, 65535.5f},  // rounds to 65536 (ties to even)
      {500, 70000.0f}, {1, 1.0f},      {36, 1.0f},
      {-1, 1.0f},      {-32768, 0.0f}, {500, std::numeric_limits<float>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    StartPc(host_);
    const std::optional<ProgramEnd> end = RunUntilEnd([&] { PlayTone(c.frequency, c.duration); });
    if (!end) {
      ADD_FAILURE() << c.frequency << " Hz, " << c.duration << " was accepted";
    } else {
      EXPECT_EQ(end->error_code, 5) << c.frequency << " Hz, " << c.duration;
      EXPECT_NE(end->status, 0);
    }
    EXPECT_FALSE(Tones().TimerRunning());
  }
}

TEST_F(TonesTest, BellSoundsAfterTheQueuedTones) {
  PlayTone(500, 2.0f);
  PlayTone(300, 1.0f);
  RingBell();
  const std::vector<Played>& played = host_.TonesPlayed();
  ASSERT_EQ(played.size(), 3u);
  // The player stops on the tick the last tone ends; the bell starts on the tick after.
  EXPECT_EQ(played[2].tick, played[0].tick + 66 + 33 + 1);
  EXPECT_EQ(played[2].divisor, kBellDivisor);
  EXPECT_EQ(played[2].length, kBellTicks);
  EXPECT_FALSE(Tones().TimerRunning()) << "returns once the bell has sounded";
  EXPECT_GE(host_.Elapsed(), ToneTickTime(played[2].tick + kBellTicks));
  // From silence the bell starts on the next timer tick.
  const int64_t before = host_.Elapsed();
  RingBell();
  ASSERT_EQ(played.size(), 4u);
  EXPECT_LE(ToneTickTime(played[3].tick), before + ToneTickTime(1) + 100'000);
}

struct SleepCase {
  int32_t n;
  int64_t ticks;
};

class SleepLimitTest : public ::testing::TestWithParam<SleepCase> {};

TEST_P(SleepLimitTest, EndsAfterItsLimitInClockSteps) {
  SimHost host(SimHost::Seconds(2000.01), 200'000);
  StartPc(host);
  const int64_t begin = TickOf(host.LocalNanos());
  SleepSeconds(GetParam().n);
  EXPECT_EQ(TickOf(host.LocalNanos()) - begin, GetParam().ticks);
}

// 18 n + round(n / 5); the game's 12 seconds are 218 steps.
INSTANTIATE_TEST_SUITE_P(Tones, SleepLimitTest,
                         ::testing::Values(SleepCase{1, 18}, SleepCase{2, 36}, SleepCase{3, 55},
                                           SleepCase{4, 73}, SleepCase{5, 91}, SleepCase{12, 218}),
                         [](const auto& info) {
                           return "seconds_" + std::to_string(info.param.n);
                         });

TEST_F(TonesTest, SleepWithoutLimitWaitsForAKey) {
  for (int32_t n : {0, -1, 131072}) {
    SimHost host(SimHost::Seconds(100), 1'000'000);
    StartPc(host);
    host.KeyDownAt(SimHost::Seconds(120));
    SleepSeconds(n);
    EXPECT_GE(host.Elapsed(), SimHost::Seconds(120)) << n;
    EXPECT_LE(host.Elapsed(), SimHost::Seconds(120.01)) << n;
  }
}

TEST_F(TonesTest, KeyGoingDownEndsTheSleepAndStaysQueued) {
  host_.KeyAt(SimHost::Seconds(3), 'x');
  SleepSeconds(12);
  EXPECT_GE(host_.Elapsed(), SimHost::Seconds(3));
  EXPECT_LE(host_.Elapsed(), SimHost::Seconds(3.01));
  Keystroke key{};
  ASSERT_TRUE(ReadKeystroke(&key));
  EXPECT_EQ(key.character, 'x');

  // A shift key alone ends it too, and queues nothing.
  const int64_t begin = host_.Elapsed();
  host_.KeyDownAt(begin + SimHost::Seconds(1));
  SleepSeconds(12);
  EXPECT_LE(host_.Elapsed(), begin + SimHost::Seconds(1.01));
  EXPECT_EQ(Keyboard().Count(), 0);
}

TEST_F(TonesTest, KeyTypedBeforeTheSleepDoesNotEndIt) {
  host_.KeyAt(0, 'q');
  host_.Advance(SimHost::Seconds(0.01));
  ASSERT_EQ(Keyboard().Count(), 1);
  const int64_t begin = TickOf(host_.LocalNanos());
  SleepSeconds(1);
  EXPECT_EQ(TickOf(host_.LocalNanos()) - begin, 18);
  EXPECT_EQ(Keyboard().Count(), 1);
}

}  // namespace
