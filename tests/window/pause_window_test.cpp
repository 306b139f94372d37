// Pausing the real program in its window, by the Pause key and by the window losing the focus,
// at the title, in play and in the name entry: for a minute nothing the game shows or keeps
// changes, the picture is dimmed under the word and the title says so; resumed, the game goes
// on in the clock step it stopped in, and its recording plays back headless to the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/replay/recording.h"
#include "hosts/shared/overlay.h"
#include "pc/screen.h"
#include "tests/support/decoded_records.h"
#include "tests/window/game_in_window.h"
#include "tests/window/headless_replay.h"
#include "tools/png/indexed_png.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr Seconds kPaused{60};
// How often the paused screen is read in that minute.
constexpr int kPausedSamples = 12;

enum class Phase { kTitle, kPlay, kNameEntry };
enum class Way { kKey, kFocus };

struct PauseCase {
  const char* name;
  Phase phase;
  Way way;
};
void PrintTo(const PauseCase& c, std::ostream* os) {
  *os << c.name;
}

// The window's colour at the centre of screen pixel (px, py), as RRGGBB.
std::vector<uint32_t> ScreenColours(const GameInWindow& game,
                                    const std::vector<std::pair<int, int>>& pixels) {
  std::vector<std::pair<int, int>> points;
  for (const auto& [px, py] : pixels) points.push_back(PixelCentre(px, py));
  return WindowColours(game.x, game.window, points);
}

// One of the sixteen colours as the dimmed picture shows them.
bool Dimmed(uint32_t colour) {
  for (const uint32_t rgb : kPaletteRgb) {
    if (colour == DimmedRgb(rgb)) return true;
  }
  return false;
}

// Drives the game from its title to the phase; false when it did not get there.
bool DriveTo(Phase phase, const GameInWindow& game) {
  if (phase == Phase::kTitle) return true;
  // The title is cut short; a press where bee 3 lands waits for the first turn.
  if (!game.KillTheWavesLastBee()) return false;
  if (phase == Phase::kPlay) return true;
  game.Xdotool(MoveToPixel(game.window, 165, 160) + " click 1");  // the man
  return game.AwaitRow(16, "YOU BEAT IT!").starts_with("YOU BEAT IT!");
}

// From the phase to the replay question, and "n" until the program ends; its status, or -1
// when the question never showed or its screen could not be read.
int Finish(Phase phase, GameInWindow& game, IndexedImage* last_screen) {
  // The shot at the man goes once the title has gone.
  if (phase == Phase::kTitle) game.Xdotool("key space");
  if (phase == Phase::kTitle && !game.AwaitText("Shoot Bees with Mouse", false)) return -1;
  if (phase != Phase::kNameEntry) game.Xdotool(MoveToPixel(game.window, 165, 160) + " click 1");
  // A game with a kill beats the empty record and asks for a name; one without does not.
  if (phase != Phase::kTitle) game.Xdotool("type --delay 50 Paused");
  if (phase != Phase::kTitle) game.Xdotool("key Return");
  const std::string question = "Want to try again, push {Y}";
  if (!game.AwaitRow(21, question).starts_with(question)) return -1;
  if (!game.Screen(last_screen)) return -1;
  return game.PressUntilEnd("n");
}

// Points of the picture that are not black, away from the word in its middle.
std::vector<std::pair<int, int>> LitPoints(const IndexedImage& screen) {
  std::vector<std::pair<int, int>> lit, points;
  for (int i = 0; i < 320 * 200; ++i) {
    const int px = i % 320, py = i / 320;
    if ((py < 80 || py > 120) && screen.pixels[i] != 0) lit.push_back({px, py});
  }
  for (size_t k = 0; k < 24 && !lit.empty(); ++k) points.push_back(lit[k * lit.size() / 24]);
  return points;
}

// The picture at the points in dimmed colours once the window has drawn it, and not all black.
void ExpectDimmed(const GameInWindow& game, const std::vector<std::pair<int, int>>& points) {
  std::vector<uint32_t> dim;
  const auto all_dimmed = [&] {
    return dim.size() == points.size() && std::all_of(dim.begin(), dim.end(), Dimmed) &&
           std::count(dim.begin(), dim.end(), 0u) < static_cast<long>(dim.size());
  };
  const auto deadline = Clock::now() + kPatient;
  do {
    dim = ScreenColours(game, points);
  } while (!all_dimmed() && Clock::now() < deadline);
  ASSERT_EQ(dim.size(), points.size());
  for (size_t i = 0; i < dim.size(); ++i) {
    EXPECT_TRUE(Dimmed(dim[i])) << std::hex << dim[i] << " at point " << std::dec << i;
  }
  EXPECT_LT(std::count(dim.begin(), dim.end(), 0u), static_cast<long>(dim.size()))
      << "nothing of the picture shows";
}

// After the pause: in play the bees fly on and the kill stays counted; elsewhere the game still
// waits, undimmed, as before the pause.
void ExpectGoingOn(Phase phase, const GameInWindow& game, const IndexedImage& before,
                   const IndexedImage& paused) {
  const auto deadline = Clock::now() + kPatient;
  IndexedImage now;
  // The title may say it plays a frame before the window shows it: the dimmed picture is not
  // yet the game going on.
  const auto waiting = [&] {
    if (phase != Phase::kPlay) return now.pixels != before.pixels;
    return now.pixels == before.pixels || now.pixels == paused.pixels;
  };
  do {
    ASSERT_TRUE(game.Screen(&now));
  } while (waiting() && Clock::now() < deadline);
  if (phase == Phase::kPlay) {
    EXPECT_NE(now.pixels, before.pixels) << "the game did not go on";
    EXPECT_TRUE(ScreenRow(now, 25).starts_with("Number of Bees killed  1")) << ScreenRow(now, 25);
  } else {
    EXPECT_EQ(now.pixels, before.pixels);
  }
}

// True once the file is there, within kPatient.
bool AwaitFile(const std::string& path) {
  const auto deadline = Clock::now() + kPatient;
  while (!fs::exists(path)) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The most clock steps any one poll of the recording took in.
int64_t LargestClockStep(const std::string& recording) {
  Recording read;
  EXPECT_EQ(ReadRecording(recording, &read), "");
  int64_t largest = 0;
  for (const int64_t step : ClockSteps(read)) largest = std::max(largest, step);
  return largest;
}

class PauseWindow : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseWindow, AMinutePausedChangesNothingAndTheGameGoesOnWhereItStopped) {
  const PauseCase& c = GetParam();
  GameInWindow game;
  const std::string recording = game.folder.In("game.zaprec");
  ASSERT_TRUE(game.Start({"--record", recording}));
  // Another window to give the focus to, away from the game's.
  std::optional<Program> clock;
  std::string clock_window;
  if (c.way == Way::kFocus) {
    clock.emplace(&game.x,
                  std::vector<std::string>{"/usr/bin/xclock", "-geometry", "90x90+1180+920"});
    clock_window = game.x.FindWindow("xclock");
    ASSERT_FALSE(clock_window.empty());
    game.Xdotool("windowfocus --sync " + game.window);
  }
  const std::string pause = c.way == Way::kKey ? "key Pause" : "windowfocus --sync " + clock_window;
  const std::string resume = c.way == Way::kKey ? "key Pause" : "windowfocus --sync " + game.window;
  ASSERT_TRUE(DriveTo(c.phase, game)) << game.program().Errors();
  // The recording takes its file's place once its first second of play is in.
  ASSERT_TRUE(AwaitFile(recording)) << game.program().Errors();
  IndexedImage before;
  ASSERT_TRUE(game.Screen(&before));
  const std::vector<std::pair<int, int>> points = LitPoints(before);
  ASSERT_FALSE(points.empty()) << "nothing of the picture to see dimmed";

  game.Xdotool(pause);
  ASSERT_EQ(game.x.FindWindow("ZAPHIVE \\(paused\\)"), game.window)
      << "the title says it is paused";
  ExpectDimmed(game, points);
  IndexedImage paused;
  ASSERT_TRUE(game.Screen(&paused));
  const size_t recorded = fs::file_size(recording);
  const std::vector<uint8_t> record = ReadFileBytes(game.folder.In("BEEHIGH.SCR"));
  // A minute in which nothing moves: no title running out, no bee, no sting. The screen is read
  // every few seconds, the last time at the minute's end, and leaves the machine to the other
  // tests in between.
  const auto paused_at = Clock::now();
  for (int sample = 1; sample <= kPausedSamples; ++sample) {
    std::this_thread::sleep_until(paused_at + kPaused * sample / kPausedSamples);
    IndexedImage now;
    ASSERT_TRUE(game.Screen(&now));
    ASSERT_EQ(now.pixels, paused.pixels) << "the screen changed while paused, in second "
                                         << (sample * kPaused.count() / kPausedSamples);
  }
  EXPECT_EQ(fs::file_size(recording), recorded) << "the pause cost the recording bytes";
  EXPECT_EQ(ReadFileBytes(game.folder.In("BEEHIGH.SCR")), record);

  game.Xdotool(resume);
  ASSERT_EQ(game.x.FindWindow("ZAPHIVE"), game.window) << "the title says it plays again";
  ExpectGoingOn(c.phase, game, before, paused);
  IndexedImage live_last;
  ASSERT_EQ(Finish(c.phase, game, &live_last), 0) << game.program().Errors();
  // The clock went on from the step it stopped in: no poll saw it jump by anything like the
  // minute.
  EXPECT_LT(LargestClockStep(recording), 90) << "clock steps at one poll (a minute is 1092)";
  ExpectReplayedTo(recording, ReadFileBytes(game.folder.In("BEEHIGH.SCR")), live_last);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PauseWindow,
    ::testing::Values(PauseCase{"TitleByKey", Phase::kTitle, Way::kKey},
                      PauseCase{"TitleByFocus", Phase::kTitle, Way::kFocus},
                      PauseCase{"PlayByKey", Phase::kPlay, Way::kKey},
                      PauseCase{"PlayByFocus", Phase::kPlay, Way::kFocus},
                      PauseCase{"NameEntryByKey", Phase::kNameEntry, Way::kKey},
                      PauseCase{"NameEntryByFocus", Phase::kNameEntry, Way::kFocus}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
