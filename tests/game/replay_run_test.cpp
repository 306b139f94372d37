// The whole program through the replay question: the key that cut the title short starts the
// name of the first game's record, "y" starts a fresh game without the title, and another key
// ends the program with status 0.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/flow/game.h"
#include "game/shared/game_state.h"
#include "tests/support/game/play_support.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class ReplayRunTest : public play::PlayTest {};

TEST_F(ReplayRunTest, YStartsAFreshGameAndAnotherKeyEnds) {
  play::GameWatcher watcher(host);
  struct GameStart {
    int16_t mouse_x, mouse_y, kills;
  };
  std::vector<GameStart> starts;
  bool game_starting = true;
  watcher.on_move = [&](const play::Event& e) {
    if (game_starting && e.group == 0 && e.index_in_group == 0) {
      game_starting = false;
      starts.push_back({MouseX, MouseY, TotalKills});
      // The first game kills one bee, the second none.
      if (starts.size() == 1) play::PressOnBee(e.bee);
    }
    if (e.group == 1 && e.index_in_group == 0) {
      play::Press(330, 160);  // the man: the death sequence, then the game-over screen
      game_starting = true;
      const int64_t now = host.Elapsed();
      if (starts.size() == 1) {
        host.TypeAt(now + SimHost::Seconds(6), "ix\r");
        host.KeyAt(now + SimHost::Seconds(9), 'y');
      } else {
        host.KeyAt(now + SimHost::Seconds(6), 0x1b);
      }
    }
  };
  host.KeyAt(SimHost::Seconds(1), 'Q');  // cuts the title short and stays queued

  EXPECT_EQ(RunZaphive(host), 0);

  ASSERT_EQ(starts.size(), 2u);
  // Each game's crosshair starts at (162, 126) on the screen, the count at 0.
  for (const GameStart& start : starts) {
    EXPECT_EQ(start.mouse_x, 328);
    EXPECT_EQ(start.mouse_y, 128);
    EXPECT_EQ(start.kills, 0);
  }
  EXPECT_EQ(host.warps, (std::vector<std::pair<int, int>>{{328, 128}, {328, 128}}));
  EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), RecordBytes("Qix", 1));
  EXPECT_EQ(TotalKills, 0);
}

}  // namespace
