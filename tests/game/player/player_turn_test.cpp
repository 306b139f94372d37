// The player's slice: the crosshair pulled in from the edges, single presses that fire, the hit
// box of a bee, kills with their sound and count, the man, and the click of every shot.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/player/player.h"
#include "game/shared/bee_table.h"
#include "game/shared/game_state.h"
#include "game/shared/pictures.h"
#include "pc/clock.h"
#include "pc/mouse_driver.h"
#include "pc/text.h"
#include "pc/tones.h"
#include "tests/support/game/play_support.h"

namespace {

using play::Pixels;

constexpr int64_t kStep = 100'000;  // the simulated host's time per poll

// Divisors of the hit sound and of the click, with their lengths in tone-timer ticks.
struct Sound {
  uint16_t divisor, length;
  bool operator==(const Sound&) const = default;
};
const Sound kHit[] = {{2386, 66}, {3977, 33}, {2982, 66}};
const Sound kClick = {20932, 16};
const Sound kBell = {kBellDivisor, kBellTicks};

class PlayerTurnTest : public play::PlayTest {
 protected:
  // One slice at the start of a clock step; `presses` runs a few polls into it.
  void Turn(std::function<void()> presses = nullptr) {
    WaitSeconds(0.0f);
    if (presses) host.At(host.Elapsed() + 5 * kStep, presses);
    ASSERT_FALSE(RunUntilEnd(PlayerTurn).has_value());
    host.Advance(SimHost::Seconds(0.5));  // lets the queued tones sound
  }
  void Shot(int x, int y) {
    Turn([x, y] { play::Press(x, y); });
  }
  std::vector<Sound> Sounds() const {
    std::vector<Sound> sounds;
    for (const auto& t : host.TonesPlayed()) sounds.push_back({t.divisor, t.length});
    return sounds;
  }
};

struct HitBox {
  float bee_y;
  int16_t press_x, press_y;
  bool hit;
};

void PrintTo(const HitBox& c, std::ostream* os) {
  *os << "bee y " << c.bee_y << ", press (" << c.press_x << ", " << c.press_y << ")";
}

class HitBoxTest : public PlayerTurnTest, public ::testing::WithParamInterface<HitBox> {};

// The bee stands at x 100; the press is tested at half its driver x, the rows by rounding.
TEST_P(HitBoxTest, HoldsItsEdges) {
  const HitBox& c = GetParam();
  Playfield(600, 20);
  PlaceBee(0, 100, c.bee_y);
  Shot(c.press_x, c.press_y);
  EXPECT_EQ(BeeAlive[0], c.hit ? 0.0f : 1.0f);
  EXPECT_EQ(WaveKills, c.hit ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, HitBoxTest,
    ::testing::Values(
        HitBox{50, 200, 57, true}, HitBox{50, 228, 57, true}, HitBox{50, 229, 57, false},
        HitBox{50, 199, 57, false}, HitBox{50, 210, 50, true}, HitBox{50, 210, 64, true},
        HitBox{50, 210, 49, false}, HitBox{50, 210, 65, false}, HitBox{50.5f, 210, 50, true},
        HitBox{50.5f, 210, 64, true}, HitBox{50.5f, 210, 65, false}, HitBox{51.5f, 210, 51, false},
        HitBox{51.5f, 210, 52, true}, HitBox{51.5f, 210, 66, true}, HitBox{51.5f, 210, 67, false}));

TEST_F(PlayerTurnTest, AKillWipesTheBeeCountsItAndSoundsBeforeTheClick) {
  Playfield(600, 20);
  PlaceBee(2, 100, 50);
  const Pixels before = play::Snapshot();
  TotalKills = 6;
  Shot(214, 57);

  EXPECT_EQ(BeeX[2], 0.0f);
  EXPECT_EQ(BeeY[2], 0.0f);
  EXPECT_EQ(BeeAlive[2], 0.0f);
  EXPECT_EQ(WaveKills, 1);
  EXPECT_EQ(TotalKills, 7);
  EXPECT_EQ(Sounds(), (std::vector<Sound>{kHit[0], kHit[1], kHit[2], kClick}));

  // The bee's square is blank, the crosshair followed the press, the count stands on row 25.
  Pixels expected = before;
  play::FillInto(expected, 100, 50, 114, 64, 0);
  play::XorInto(expected, AIM, (600 - 4) / 2, 20 - 2);
  play::XorInto(expected, AIM, (214 - 4) / 2, 57 - 2);
  Pixels screen = play::Snapshot();
  play::FillInto(screen, 0, 192, 319, 199, 0);
  play::FillInto(expected, 0, 192, 319, 199, 0);
  EXPECT_EQ(play::Difference(expected, screen), "");
  EXPECT_EQ(CurrentTextState().row, 25);
  EXPECT_EQ(CurrentTextState().column, 26);  // "Number of Bees killed " and " 7 "
  EXPECT_EQ(CurrentTextState().colour, 2);
}

TEST_F(PlayerTurnTest, OneShotKillsEveryBeeUnderThePress) {
  Playfield(600, 20);
  PlaceBee(0, 100, 50);
  PlaceBee(3, 110, 56);
  PlaceBee(1, 200, 50);
  Shot(220, 60);
  EXPECT_EQ(BeeAlive[0], 0.0f);
  EXPECT_EQ(BeeAlive[3], 0.0f);
  EXPECT_EQ(BeeAlive[1], 1.0f);
  EXPECT_EQ(WaveKills, 2);
  EXPECT_EQ(TotalKills, 2);
  EXPECT_EQ(Sounds(),
            (std::vector<Sound>{kHit[0], kHit[1], kHit[2], kHit[0], kHit[1], kHit[2], kClick}));
}

TEST_F(PlayerTurnTest, AMissOnlyClicks) {
  Playfield(600, 20);
  PlaceBee(0, 100, 50);
  Shot(400, 100);
  EXPECT_EQ(BeeAlive[0], 1.0f);
  EXPECT_EQ(WaveKills, 0);
  EXPECT_EQ(PlayerDead, 0);
  EXPECT_EQ(Sounds(), (std::vector<Sound>{kClick}));
}

TEST_F(PlayerTurnTest, AShotBeeIsNotHitAgainWhereItWasPut) {
  Playfield(600, 20);
  Shot(4, 4);
  EXPECT_EQ(WaveKills, 0);
  EXPECT_EQ(Sounds(), (std::vector<Sound>{kClick}));
}

TEST_F(PlayerTurnTest, TwoPressesBetweenQueriesFireNothingAndAreLost) {
  Playfield(600, 20);
  PlaceBee(0, 100, 50);
  Turn([] {
    play::Press(214, 57);
    play::Press(214, 57);
  });
  Turn();
  EXPECT_EQ(BeeAlive[0], 1.0f);
  EXPECT_EQ(PressCount, 0);
  EXPECT_TRUE(host.TonesPlayed().empty());
}

// 0.12 s is two clock steps and a little, so a slice ends on the third step after its start;
// a shot starts it again, and a kill starts it at its 0.15 s delay, which outlasts it.
TEST_F(PlayerTurnTest, EachShotStartsTheSliceAgain) {
  Playfield(600, 20);
  PlaceBee(0, 100, 50);
  TurnTime = 0.12f;
  const int64_t tick = SimHost::Seconds(kClockTick);

  WaitSeconds(0.0f);
  int64_t start = ClockTicksNow();
  ASSERT_FALSE(RunUntilEnd(PlayerTurn).has_value());
  EXPECT_EQ(ClockTicksNow() - start, 3) << "no shot";

  WaitSeconds(0.0f);
  start = ClockTicksNow();
  host.At(host.Elapsed() + 2 * tick + 5 * kStep, [] { play::Press(400, 100); });
  ASSERT_FALSE(RunUntilEnd(PlayerTurn).has_value());
  EXPECT_EQ(ClockTicksNow() - start, 5) << "a miss two steps in";

  // The kill's delay begins when the bee's square has been stamped blank.
  int64_t stamped = -1;
  host.on_poll = [&] {
    if (stamped < 0 && CurrentScreen().Pixel(104, 60) == 0) stamped = play::TickIndex(host);
  };
  WaitSeconds(0.0f);
  host.At(host.Elapsed() + 5 * kStep, [] { play::Press(214, 57); });
  ASSERT_FALSE(RunUntilEnd(PlayerTurn).has_value());
  host.on_poll = nullptr;
  ASSERT_EQ(BeeAlive[0], 0.0f);
  EXPECT_EQ(play::TickIndex(host) - stamped, 3) << "a kill";
}

struct ManShot {
  int16_t x, y;
  bool hit;
};

void PrintTo(const ManShot& c, std::ostream* os) {
  *os << "press (" << c.x << ", " << c.y << ")";
}

class ManShotTest : public PlayerTurnTest, public ::testing::WithParamInterface<ManShot> {};

TEST_P(ManShotTest, APressInTheMansBoxRunsTheDeathSequence) {
  const ManShot& c = GetParam();
  Playfield(600, 20);
  Shot(c.x, c.y);
  EXPECT_EQ(PlayerDead, c.hit ? 1 : 0);
  EXPECT_EQ(CurrentTextState().column, c.hit ? 15 : 1);  // "   You're DEAD" from row 1
  EXPECT_EQ(Sounds().back(), kClick);
}

INSTANTIATE_TEST_SUITE_P(Box, ManShotTest,
                         ::testing::Values(ManShot{310, 134, true}, ManShot{350, 199, true},
                                           ManShot{309, 150, false}, ManShot{351, 150, false},
                                           ManShot{330, 133, false}));

TEST_F(PlayerTurnTest, ABeeOverTheManDiesBeforeHim) {
  Playfield(600, 20);
  PlaceBee(0, 150, 140);
  Shot(314, 147);
  EXPECT_EQ(BeeAlive[0], 0.0f);
  EXPECT_EQ(PlayerDead, 1);
  EXPECT_EQ(Sounds(), (std::vector<Sound>{kHit[0], kHit[1], kHit[2], kBell, kClick}));
  // The count on row 25 came first, so the message follows it there.
  EXPECT_EQ(CurrentTextState().row, 25);
  EXPECT_EQ(CurrentTextState().column, 40);
}

struct EdgeShift {
  int pointer_x, pointer_y;
  int16_t mouse_x, mouse_y;
  int column;  // of the crosshair, (mouse_x - 4) / 2 rounded to even
};

void PrintTo(const EdgeShift& c, std::ostream* os) {
  *os << "pointer (" << c.pointer_x << ", " << c.pointer_y << ")";
}

class EdgeShiftTest : public PlayerTurnTest, public ::testing::WithParamInterface<EdgeShift> {};

TEST_P(EdgeShiftTest, PullsTheCrosshairInButNotThePointer) {
  const EdgeShift& c = GetParam();
  Playfield(328, 128);
  const Pixels before = play::Snapshot();
  Mouse().MoveTo(c.pointer_x, c.pointer_y);
  Turn();
  EXPECT_EQ(MouseX, c.mouse_x);
  EXPECT_EQ(MouseY, c.mouse_y);
  int16_t mask = 0, x = 0, y = 0;
  Mouse().Status(&mask, &x, &y);
  EXPECT_EQ(x, c.pointer_x);
  EXPECT_EQ(y, c.pointer_y);
  Pixels expected = before;
  play::XorInto(expected, AIM, 162, 126);
  play::XorInto(expected, AIM, c.column, c.mouse_y - 2);
  EXPECT_EQ(play::Difference(expected, play::Snapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeShiftTest,
    ::testing::Values(EdgeShift{639, 100, 624, 100, 310}, EdgeShift{621, 100, 606, 100, 301},
                      EdgeShift{620, 100, 620, 100, 308}, EdgeShift{10, 100, 25, 100, 10},
                      EdgeShift{19, 100, 34, 100, 15}, EdgeShift{20, 100, 20, 100, 8},
                      EdgeShift{300, 195, 300, 185, 148}, EdgeShift{300, 191, 300, 181, 148},
                      EdgeShift{300, 190, 300, 190, 148}, EdgeShift{300, 5, 300, 15, 148},
                      EdgeShift{300, 10, 300, 10, 148}, EdgeShift{0, 0, 15, 10, 6},
                      EdgeShift{639, 199, 624, 189, 310}));

struct Flash {
  int16_t press_x;
  int flash_x;  // (press_x - 15 - 14) / 2, a half for an even press_x, rounded to even
  bool hit;
};

void PrintTo(const Flash& c, std::ostream* os) {
  *os << "press x " << c.press_x;
}

class FlashTest : public PlayerTurnTest, public ::testing::WithParamInterface<Flash> {};

// Pressed in the bottom-right corner: the flash shows at the pulled-in crosshair, but the bee
// in the corner is tested at the press itself, 319.5 for driver x 639.
TEST_P(FlashTest, ShowsAtTheCrosshairWhileTheTestUsesThePress) {
  const Flash& c = GetParam();
  Playfield(600, 20);
  PlaceBee(0, 305, 185);
  const Pixels before = play::Snapshot();

  Pixels flash;
  int polls_after_press = -1;
  host.on_poll = [&] {
    if (polls_after_press >= 0 && ++polls_after_press == 3) flash = play::Snapshot();
  };
  const int16_t press_x = c.press_x;
  Turn([&polls_after_press, press_x] {
    play::Press(press_x, 199);
    polls_after_press = 0;
  });
  host.on_poll = nullptr;

  Pixels expected = before;
  play::XorInto(expected, AIM, 298, 18);
  play::XorInto(expected, AIM, 310, 189 - 2);
  play::XorInto(expected, POW, c.flash_x, 189 - 8);
  EXPECT_EQ(play::Difference(expected, flash), "");
  EXPECT_EQ(BeeAlive[0], c.hit ? 0.0f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Corner, FlashTest,
                         ::testing::Values(Flash{638, 304, true}, Flash{639, 305, false}));

}  // namespace
