// Every stage of the program answers every way of ending it at once: the window's close, SIGINT
// and SIGTERM, on the title, during the wave, in play, in the death sequence, in the name entry
// and at the replay question. The end is the player's: status 0, and no name half typed is
// written.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <ostream>
#include <string>

#include "tests/window/game_in_window.h"

namespace {

enum class Stage { kTitle, kWave, kPlay, kDeath, kNameEntry, kReplayQuestion };
enum class Way { kClose, kSigint, kSigterm };

struct EndCase {
  Stage stage;
  Way way;
};

std::string Name(const EndCase& c) {
  static const char* const kStages[] = {"Title", "Wave", "Play", "Death", "NameEntry", "Replay"};
  static const char* const kWays[] = {"Close", "Sigint", "Sigterm"};
  return std::string(kStages[static_cast<int>(c.stage)]) + kWays[static_cast<int>(c.way)];
}

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << Name(c);
}

// Slow builds (sanitizers) on a shared machine still end far inside this; a hang does not.
constexpr auto kPromptly = std::chrono::seconds(3);

class EveryEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(EveryEnd, EndsThePlayersWay) {
  const EndCase c = GetParam();
  GameInWindow game;
  ASSERT_TRUE(game.Start());
  ASSERT_TRUE(game.AwaitText("* ZAPHIVE *"));
  if (c.stage >= Stage::kWave) {
    // A press where the last bee of the wave lands: the kill at the first turn.
    ASSERT_EQ(EndTheTitleAndPressWhereBee3Lands(game.x, game.window, game.shot), "");
  }
  if (c.stage >= Stage::kPlay) {
    ASSERT_TRUE(game.AwaitText("Number of Bees killed  1"));
  }
  if (c.stage >= Stage::kDeath) {
    game.Xdotool(MoveToPixel(game.window, 165, 160) + " click 1");  // the man
    ASSERT_TRUE(game.AwaitText("You're DEAD"));
  }
  if (c.stage >= Stage::kNameEntry) {
    ASSERT_TRUE(game.AwaitText("YOU BEAT IT!"));
    game.Xdotool("type --delay 30 Half");
  }
  if (c.stage >= Stage::kReplayQuestion) {
    game.Xdotool("key Return");
    ASSERT_TRUE(game.AwaitText("Want to try again"));
  }

  const auto sent = std::chrono::steady_clock::now();
  if (c.way == Way::kClose) game.Close();
  if (c.way == Way::kSigint) kill(game.program().Pid(), SIGINT);
  if (c.way == Way::kSigterm) kill(game.program().Pid(), SIGTERM);
  const int status = game.program().WaitExit(kPatient);
  const auto took = std::chrono::steady_clock::now() - sent;
  EXPECT_EQ(status, 0) << game.program().Errors();
  RecordProperty(
      "end_ms",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  EXPECT_LT(took, kPromptly) << "the end took " << std::chrono::duration<double>(took).count()
                             << " s";
  const std::vector<uint8_t> record = ReadFileBytes(game.folder.In("BEEHIGH.SCR"));
  if (c.stage == Stage::kReplayQuestion) {
    EXPECT_EQ(std::string(record.begin(), record.begin() + 4), "Half");
  } else {
    EXPECT_TRUE(record.empty()) << "a name half typed was written";
  }
}

std::vector<EndCase> AllEnds() {
  std::vector<EndCase> cases;
  for (int s = 0; s <= static_cast<int>(Stage::kReplayQuestion); ++s) {
    for (int w = 0; w <= static_cast<int>(Way::kSigterm); ++w) {
      cases.push_back({static_cast<Stage>(s), static_cast<Way>(w)});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Stages, EveryEnd, ::testing::ValuesIn(AllEnds()),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
