// The wave release: what the screen shows during each of its 69 pauses, how long it takes, and
// the bee table it leaves.
#include <gtest/gtest.h>

#include <vector>

#include "game/bees/bees.h"
#include "game/shared/bee_table.h"
#include "game/shared/game_state.h"
#include "game/shared/pictures.h"
#include "pc/clock.h"
#include "tests/support/game/play_support.h"

namespace {

using play::Pixels;

struct Shown {
  const PictureBuffer* picture;
  int x, y;
};

// What stands on the screen during each pause, in order: bee 0 flies 20 pixels a pass alone;
// then each next large bee flies 10 a pass while the small bees flap (BEE3 with BEE1, BEE2 with
// BEE); last the four small bees one step lower, wings down.
std::vector<std::vector<Shown>> ExpectedPauses() {
  const int final_x[4] = {230, 180, 130, 90};
  std::vector<std::vector<Shown>> pauses;
  for (int x = 70; x <= 230; x += 20) {
    pauses.push_back({{&BEE1, x, 50}});
    pauses.push_back({{&BEE, x, 50}});
  }
  for (int large = 1; large < 4; ++large) {
    for (int x = 60; x <= final_x[large]; x += 10) {
      std::vector<Shown> wings_down, wings_up;
      for (int k = 0; k < large; ++k) {
        wings_down.push_back({&BEE3, final_x[k], 50});
        wings_up.push_back({&BEE2, final_x[k], 50});
      }
      wings_down.push_back({&BEE1, x, 50});
      wings_up.push_back({&BEE, x, 50});
      pauses.push_back(wings_down);
      pauses.push_back(wings_up);
    }
  }
  std::vector<Shown> dropped;
  for (int k = 0; k < 4; ++k) dropped.push_back({&BEE3, final_x[k], 66});
  pauses.push_back(dropped);
  return pauses;
}

class WaveReleaseTest : public play::PlayTest {};

TEST_F(WaveReleaseTest, ShowsEachPauseInTurnAndLeavesFourBeesInPlace) {
  Playfield();
  const Pixels before = play::Snapshot();

  // The poll that sees a new clock step ends a pause; the screen then still shows that pause.
  std::vector<Pixels> pauses;
  int64_t tick = play::TickIndex(host);
  host.on_poll = [&] {
    const int64_t now = play::TickIndex(host);
    if (now != tick) pauses.push_back(play::Snapshot());
    tick = now;
  };
  const int64_t first = ClockTicksNow();
  ASSERT_FALSE(RunUntilEnd(ReleaseWave).has_value());
  const int64_t last = ClockTicksNow();
  host.on_poll = nullptr;

  EXPECT_EQ(last - first, 69) << "one clock step per pause";
  const auto expected = ExpectedPauses();
  ASSERT_EQ(expected.size(), 69u);
  ASSERT_EQ(pauses.size(), 69u);
  for (std::size_t p = 0; p < expected.size(); ++p) {
    Pixels screen = before;
    for (const Shown& s : expected[p]) play::XorInto(screen, *s.picture, s.x, s.y);
    ASSERT_EQ(play::Difference(screen, pauses[p]), "") << "pause " << p + 1;
  }

  const float x[4] = {230, 180, 130, 90};
  Pixels after = before;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(BeeX[k], x[k]) << k;
    EXPECT_EQ(BeeY[k], 66.0f) << k;
    EXPECT_EQ(BeeFrame[k], 1.0f) << k;
    EXPECT_EQ(BeeAlive[k], 1.0f) << k;
    play::XorInto(after, BEE2, static_cast<int>(x[k]), 66);
  }
  EXPECT_EQ(WaveKills, 0);
  EXPECT_EQ(play::Difference(after, play::Snapshot()), "") << "only the four small bees remain";
}

TEST_F(WaveReleaseTest, StartsTheKillCountOfTheWaveAgain) {
  Playfield();
  WaveKills = 4;
  TotalKills = 4;
  ASSERT_FALSE(RunUntilEnd(ReleaseWave).has_value());
  EXPECT_EQ(WaveKills, 0);
  EXPECT_EQ(TotalKills, 4);
}

}  // namespace
