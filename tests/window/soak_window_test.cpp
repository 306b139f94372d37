// The real program in its window under steady input for a stretch of real time: clicks all over
// the play screen several times a second (a quarter of them where each wave's last bee lands,
// the rest anywhere: bees, misses, the man) and a "y" every two seconds, which cuts the title
// and answers the replay question. A look at the window once a second finds the name prompt,
// answered with a name and Return, and the replay question. The program must live through all
// of it and end with status 0 when the window is closed, with nothing on standard error (in the
// sanitizer build: no report).
//
// Real time: ZAP_SOAK_WINDOW_SECONDS, else 300 with ZAP_SOAK=long, else 25.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "tests/window/game_in_window.h"
#include "tools/png/indexed_png.h"

namespace {

int SoakWindowSeconds() {
  if (const char* s = std::getenv("ZAP_SOAK_WINDOW_SECONDS"); s != nullptr && *s != '\0')
    return std::max(1, std::atoi(s));
  const char* mode = std::getenv("ZAP_SOAK");
  return mode != nullptr && std::string(mode) == "long" ? 300 : 25;
}

enum class Stage { kOther, kNamePrompt, kReplayQuestion };

// What the window shows: the name prompt on row 16, or the replay question on row 21.
Stage ScreenStage(const GameInWindow& game) {
  IndexedImage screen;
  if (!game.Screen(&screen)) return Stage::kOther;
  if (ScreenRow(screen, 16) == "YOU BEAT IT! Enter your name as HIGHEST") return Stage::kNamePrompt;
  if (ScreenRow(screen, 21) == "Want to try again, push {Y}") return Stage::kReplayQuestion;
  return Stage::kOther;
}

TEST(SoakWindow, SteadyInputForMinutesEndsWithStatusZero) {
  const int soak_seconds = SoakWindowSeconds();
  GameInWindow game;
  ASSERT_TRUE(game.Start());
  game.Xdotool("windowmove " + game.window + " 0 0");
  const long rss_start = ResidentKb(game.program().Pid());

  std::mt19937 random(1221);
  const char* const names[] = {"Ann", "Max Power", "Quentin Tarantino X", "Zed"};
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::seconds(soak_seconds);
  auto next_key = start, next_look = start;
  int clicks = 0, keys = 0, name_entries = 0, replays = 0;
  bool name_typed = false, ended_early = false;
  while (std::chrono::steady_clock::now() < end) {
    int px = std::uniform_int_distribution<int>(0, 319)(random);
    int py = std::uniform_int_distribution<int>(0, 199)(random);
    if (random() % 4 == 0) {
      // Where the last bee of every wave lands (x 90..104, y 66..80): now and then a kill.
      px = 94 + static_cast<int>(random() % 7);
      py = 70 + static_cast<int>(random() % 7);
    }
    std::string command = "xdotool " + MoveToPixel(game.window, px, py) + " click 1";
    const auto now = std::chrono::steady_clock::now();
    if (now >= next_key) {
      // Only "y": at the replay question any other key would end the program.
      command += " key y";
      next_key = now + std::chrono::seconds(2);
      ++keys;
    }
    game.x.Run(command);
    ++clicks;
    if (now >= next_look) {
      next_look = now + std::chrono::seconds(1);
      const Stage stage = ScreenStage(game);
      if (stage == Stage::kNamePrompt && !name_typed) {
        // Two runs: type takes every word after it as text.
        game.x.Run(std::string("xdotool type --delay 20 '") + names[name_entries % 4] + "'");
        game.Xdotool("key Return");
        ++name_entries;
        name_typed = true;
      } else if (stage == Stage::kReplayQuestion) {
        game.Xdotool("key y");
        ++replays;
        name_typed = false;
      }
    }
    ended_early = Ended(game.program());
    if (ended_early) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const double lived =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (ended_early) {
    const int status = game.program().WaitExit(kPatient);
    FAIL() << "the program ended after " << lived << " s of input with status " << status
           << "; stderr: " << game.program().Errors();
  }
  const long rss_end = ResidentKb(game.program().Pid());

  game.Close();
  EXPECT_EQ(game.program().WaitExit(kPatient), 0) << game.program().Errors();
  EXPECT_EQ(game.program().Errors(), "");
  // Whatever the games left in the record file is one whole record.
  const std::vector<uint8_t> bytes = ReadFileBytes(game.folder.In("BEEHIGH.SCR"));
  const std::string record(bytes.begin(), bytes.end());
  EXPECT_TRUE(record.empty() || record.size() == 18) << record.size() << " bytes";
  const int score = record.size() == 18
                        ? static_cast<int16_t>(static_cast<uint8_t>(record[16]) |
                                               static_cast<uint8_t>(record[17]) << 8)
                        : 0;
  std::printf(
      "soak window: %.0f s of input, %d clicks, %d keys, %d names, %d replays; record \"%s\" %d; "
      "VmRSS %ld -> %ld kB\n",
      lived, clicks, keys, name_entries, replays,
      record.substr(0, std::min<std::size_t>(16, record.size())).c_str(), score, rss_start,
      rss_end);
  EXPECT_GE(replays, soak_seconds / 60) << "games end every few seconds under this input";
}

}  // namespace
