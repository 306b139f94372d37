// Every stage of the program answers every way of ending it at once: the window's close, SIGINT
// and SIGTERM, on the title, during the wave, in play, in the death sequence, in the name entry
// and at the replay question. The end is the player's: status 0, and no name half typed is
// written.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <ostream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tests/window/game_window.h"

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
  TempDir dir;
  ASSERT_EQ(CopyPictures(dir), 9);
  XServer x;
  ASSERT_TRUE(x.Ok());
  Program zaphive(&x, {kZaphive}, dir.Path());
  const std::string window = x.FindWindow("ZAPHIVE");
  ASSERT_FALSE(window.empty()) << zaphive.Errors();
  const std::string shot = dir.In("window.png");
  ASSERT_TRUE(AwaitText(x, window, shot, "* ZAPHIVE *"));
  if (c.stage >= Stage::kWave) {
    // A press where the last bee of the wave lands: the kill at the first turn.
    x.Run("xdotool " + MoveToPixel(window, 97, 73) + " click 1");
    x.Run("xdotool key space");
    ASSERT_TRUE(AwaitText(x, window, shot, "* ZAPHIVE *", /*present=*/false));
  }
  if (c.stage >= Stage::kPlay) {
    ASSERT_TRUE(AwaitText(x, window, shot, "Number of Bees killed  1"));
  }
  if (c.stage >= Stage::kDeath) {
    x.Run("xdotool " + MoveToPixel(window, 165, 160) + " click 1");  // the man
    ASSERT_TRUE(AwaitText(x, window, shot, "You're DEAD"));
  }
  if (c.stage >= Stage::kNameEntry) {
    ASSERT_TRUE(AwaitText(x, window, shot, "YOU BEAT IT!"));
    x.Run("xdotool type --delay 30 Half");
  }
  if (c.stage >= Stage::kReplayQuestion) {
    x.Run("xdotool key Return");
    ASSERT_TRUE(AwaitText(x, window, shot, "Want to try again"));
  }

  const auto sent = std::chrono::steady_clock::now();
  if (c.way == Way::kClose) x.Run(kProbe + " close " + window);
  if (c.way == Way::kSigint) kill(zaphive.Pid(), SIGINT);
  if (c.way == Way::kSigterm) kill(zaphive.Pid(), SIGTERM);
  const int status = zaphive.WaitExit(kPatient);
  const auto took = std::chrono::steady_clock::now() - sent;
  EXPECT_EQ(status, 0) << zaphive.Errors();
  RecordProperty(
      "end_ms",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  EXPECT_LT(took, kPromptly) << "the end took " << std::chrono::duration<double>(took).count()
                             << " s";
  const std::vector<uint8_t> record = ReadFileBytes(dir.In("BEEHIGH.SCR"));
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
