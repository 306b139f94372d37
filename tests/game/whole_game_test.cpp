// Whole games on the simulated host, scripted from inside the player's slices: the pace of the
// turn loop, a new wave after the fourth kill, the end after the man's death, a second game,
// golden screens, and the whole program from the title to the last key.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "game/flow/game.h"
#include "game/shared/bee_table.h"
#include "game/shared/game_state.h"
#include "game/shared/pictures.h"
#include "pc/screen.h"
#include "tests/support/game/play_support.h"

namespace {

using play::Event;
using play::Pixels;

class WholeGameTest : public play::PlayTest {};

// Shoots the moving bee at the first move of some groups and the man at the first move of one.
struct Plan {
  std::vector<std::pair<int, int>> kills;  // (wave, group)
  std::pair<int, int> man;
};

void Follow(play::GameWatcher& watcher, const Plan& plan) {
  watcher.on_move = [&plan](const Event& e) {
    if (e.index_in_group != 0) return;
    const std::pair<int, int> at{e.wave, e.group};
    for (const auto& k : plan.kills)
      if (k == at) play::PressOnBee(e.bee);
    if (plan.man == at) play::Press(330, 160);
  };
}

struct Group {
  int moves;
  float turn_time;
  int wave_kills;
  bool operator==(const Group&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Group& g) {
  return out << "{" << g.moves << " moves, TurnTime " << g.turn_time << ", WaveKills "
             << g.wave_kills << "}";
}

// Every move of a group must run at the group's pace.
std::map<std::pair<int, int>, Group> Groups(const std::vector<Event>& moves) {
  std::map<std::pair<int, int>, Group> groups;
  for (const Event& m : moves) {
    auto [it, fresh] = groups.try_emplace({m.wave, m.group}, Group{0, m.turn_time, m.wave_kills});
    EXPECT_EQ(m.turn_time, it->second.turn_time) << "wave " << m.wave << " group " << m.group;
    ++it->second.moves;
  }
  return groups;
}

// One kill at the start of each of groups 1 to 4 of the first wave: the pace follows the kills
// one group late, the fourth kill empties the group at once, and the next wave's first group
// keeps the last pace. Shooting the man ends the game right after that slice.
TEST_F(WholeGameTest, ThePaceFollowsTheKillsOnceEveryFourPasses) {
  play::GameWatcher watcher(host);
  const Plan plan{{{1, 1}, {1, 2}, {1, 3}, {1, 4}}, {2, 1}};
  Follow(watcher, plan);
  // The last game's count stays until the first wave has flown in.
  TotalKills = 9;
  int64_t release = -1, last_nine = -1;
  host.on_poll = [&, look = host.on_poll] {
    look();
    if (release < 0 && !watcher.events.empty()) release = play::TickIndex(host);
    if (TotalKills == 9) last_nine = play::TickIndex(host);
  };

  ASSERT_FALSE(RunUntilEnd(StartGame).has_value());

  // Up to the poll that ends the 69th pause of the wave.
  EXPECT_EQ(last_nine - release, 69);
  const auto groups = Groups(watcher.Moves());
  const std::map<std::pair<int, int>, Group> expected = {
      {{1, 0}, {16, 0.0f, 0}}, {{1, 1}, {13, 0.0f, 0}}, {{1, 2}, {9, 0.0f, 1}},
      {{1, 3}, {5, 0.05f, 2}}, {{1, 4}, {1, 0.12f, 3}}, {{2, 0}, {16, 0.12f, 0}},
      {{2, 1}, {1, 0.0f, 0}},
  };
  EXPECT_EQ(groups, expected);
  EXPECT_EQ(PlayerDead, 1);
  EXPECT_EQ(TotalKills, 4);
  EXPECT_EQ(WaveKills, 0);
  EXPECT_EQ(host.warps, (std::vector<std::pair<int, int>>{{328, 128}}));
}

// A scripted game seen at three moments: the first step after the wave, the first step after
// a kill, and the end after the man was shot with one kill on the count.
TEST_F(WholeGameTest, GoldenScreens) {
  play::GameWatcher watcher(host);
  Pixels after_wave, after_kill;
  int kills_seen = 0;
  watcher.on_kill = [&](const Event&) { ++kills_seen; };
  watcher.on_move = [&](const Event& e) {
    if (after_wave.empty()) after_wave = play::Snapshot();
    if (kills_seen == 1 && after_kill.empty()) {
      after_kill = play::Snapshot();
      play::Press(330, 160);
    }
    if (e.group == 1 && e.index_in_group == 0) play::PressOnBee(2);
  };
  ASSERT_FALSE(RunUntilEnd(StartGame).has_value());
  ASSERT_EQ(PlayerDead, 1);
  ASSERT_EQ(TotalKills, 1);
  ExpectGolden(after_wave, "play_after_wave.png");
  ExpectGolden(after_kill, "play_after_kill.png");
  ExpectGolden(play::Snapshot(), "play_after_death.png");
}

// The game over screen's slot, played twice: a new game starts on a cleared screen with the
// crosshair in its place, whatever the pointer and the count were.
TEST_F(WholeGameTest, ANewGameStartsAfresh) {
  play::GameWatcher watcher(host);
  std::vector<Pixels> first_pause;
  watcher.on_move = [&](const Event& e) {
    if (e.wave == 1 && e.group == 0 && e.index_in_group == 0) play::PressOnBee(e.bee);
    if (e.group == 1 && e.index_in_group == 0) play::Press(330, 160);
  };
  host.on_poll = [&, look = host.on_poll] {
    const std::size_t before = watcher.events.size();
    look();
    if (watcher.events.size() > before && watcher.events.back().kind == Event::kRelease)
      first_pause.push_back(play::Snapshot());
  };
  ASSERT_FALSE(RunUntilEnd(StartGame).has_value());
  ASSERT_EQ(TotalKills, 1);
  Mouse().MoveTo(17, 3);
  ASSERT_FALSE(RunUntilEnd(StartGame).has_value());

  EXPECT_EQ(TotalKills, 0);
  EXPECT_EQ(PlayerDead, 1);
  ASSERT_EQ(first_pause.size(), 2u);
  EXPECT_EQ(play::Difference(first_pause[0], first_pause[1]), "");
  EXPECT_EQ(host.warps, (std::vector<std::pair<int, int>>{{328, 128}, {328, 128}}));
}

// The whole program: the title cut short by a key, a game, the record with a name, a second
// game that beats it, and a key other than Y.
TEST_F(WholeGameTest, TheProgramPlaysUntilThePlayerStops) {
  play::GameWatcher watcher(host);
  int games = 0;
  // Early in each game, before a bee can reach the man by itself: the second game kills a
  // bee first.
  watcher.on_move = [&](const Event& e) {
    if (e.group != 0 || e.index_in_group > 1) return;
    if (e.index_in_group == 0) ++games;
    if (games == 2 && e.index_in_group == 0) {
      play::PressOnBee(e.bee);
      return;
    }
    if (games == 1 || e.index_in_group == 1) {
      play::Press(330, 160);
      const int64_t later = host.Elapsed() + SimHost::Seconds(3);
      host.TypeAt(later, games == 1 ? "ACE\r" : "BOB\r");
      host.KeyAt(later + SimHost::Seconds(2), games == 1 ? 'y' : 'n');
    }
  };
  host.KeyDownAt(SimHost::Seconds(1));
  // A script gone wrong ends with 99 instead of hanging.
  host.At(SimHost::Seconds(120), [] { throw ProgramEnd{99, 99}; });
  EXPECT_EQ(RunZaphive(host), 0);
  EXPECT_EQ(games, 2);
  EXPECT_EQ(TotalKills, 1);
  EXPECT_EQ(HighScoreRecord.HighScore, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(HighScoreRecord.HighName), 3), "BOB");
}

// The same short game on the shipped pictures: a kill, then the man.
TEST_F(WholeGameTest, PlaysOnTheShippedPictures) {
  for (const char* name : {"AIM", "BEE", "BEE1", "BEE2", "BEE3", "POW", "GUY2", "GUY3", "STUNG"}) {
    const std::string file = std::string(name) + ".TNT";
    std::filesystem::copy_file(std::filesystem::path(ZAP_BINARY_DIR) / file, file,
                               std::filesystem::copy_options::overwrite_existing);
  }
  play::GameWatcher watcher(host);
  watcher.on_move = [](const Event& e) {
    if (e.group == 0 && e.index_in_group == 0) play::PressOnBee(e.bee);
    if (e.group == 1 && e.index_in_group == 0) play::Press(330, 160);
  };
  ASSERT_FALSE(RunUntilEnd([] {
                 LoadPictures();
                 SetScreenMode(ScreenMode::Mode320x200);
                 StartGame();
               }).has_value());
  EXPECT_EQ(TotalKills, 1);
  EXPECT_EQ(PlayerDead, 1);
  EXPECT_EQ(RowText(25).substr(0, 39), "Number of Bees killed  1    You're DEAD");
}

TEST_F(WholeGameTest, AMissingPictureEndsTheProgramWithItsCode) {
  std::filesystem::remove("GUY3.TNT");
  EXPECT_EQ(RunZaphive(host), 53);
}

}  // namespace
