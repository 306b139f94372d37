// Pausing the real program in its window, by the Pause key and by the window losing the focus,
// at the title, in play and in the name entry: for a minute nothing the game shows or keeps
// changes, the picture is dimmed under the word and the title says so; resumed, the game goes
// on in the clock step it stopped in, and its recording plays back headless to the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/replay/recording.h"
#include "hosts/shared/overlay.h"
#include "pc/screen.h"
#include "tests/support/screen_text.h"
#include "tests/window/game_window.h"
#include "tools/png/indexed_png.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr Seconds kPaused{60};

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

std::string Row(const IndexedImage& screen, int row) {
  return RowText(TextScreen{screen.pixels.data(), 320, 200, 8}, row);
}

// The window's colour at the centre of screen pixel (px, py), as RRGGBB.
std::vector<uint32_t> WindowColours(const XServer& x, const std::string& window,
                                    const std::vector<std::pair<int, int>>& pixels) {
  std::ostringstream command;
  command << kProbe << " pixels " << window;
  for (const auto& [px, py] : pixels) command << ' ' << px * 3 + 1 << ' ' << (py * 36 + 18) / 10;
  std::istringstream out(x.Run(command.str()));
  std::vector<uint32_t> colours;
  for (std::string line; std::getline(out, line);) colours.push_back(std::stoul(line, nullptr, 16));
  return colours;
}

// One of the sixteen colours as the dimmed picture shows them.
bool Dimmed(uint32_t colour) {
  for (const uint32_t rgb : kPaletteRgb) {
    if (colour == DimmedRgb(rgb)) return true;
  }
  return false;
}

// Drives the game from its title to the phase; false when it did not get there.
bool DriveTo(Phase phase, const XServer& x, const std::string& window, const std::string& shot) {
  if (phase == Phase::kTitle) return true;
  // A press where bee 3 lands waits for the first turn; the title is cut short.
  x.Run("xdotool " + MoveToPixel(window, 97, 73) + " click 1");
  x.Run("xdotool key space");
  if (!AwaitRow(x, window, shot, 25, "Number of Bees killed  1").starts_with("Number of Bees")) {
    return false;
  }
  if (phase == Phase::kPlay) return true;
  x.Run("xdotool " + MoveToPixel(window, 165, 160) + " click 1");  // the man
  return AwaitRow(x, window, shot, 16, "YOU BEAT IT!").starts_with("YOU BEAT IT!");
}

// From the phase to the replay question, and "n" until the program ends; its status.
int Finish(Phase phase, const XServer& x, const std::string& window, const std::string& shot,
           Program& zaphive, IndexedImage* last_screen) {
  if (phase == Phase::kTitle) x.Run("xdotool key space");
  if (phase != Phase::kNameEntry) x.Run("xdotool " + MoveToPixel(window, 165, 160) + " click 1");
  // A game with a kill beats the empty record and asks for a name; one without does not.
  if (phase != Phase::kTitle) x.Run("xdotool type --delay 50 Paused");
  if (phase != Phase::kTitle) x.Run("xdotool key Return");
  AwaitRow(x, window, shot, 21, "Want to try again, push {Y}");
  WindowScreen(x, window, shot, last_screen);
  int status = -1;
  const auto deadline = Clock::now() + kPatient;
  while (status == -1 && Clock::now() < deadline) {
    x.Run("xdotool key n");
    status = zaphive.WaitExit(Seconds{2});
  }
  return status;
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
void ExpectDimmed(const XServer& x, const std::string& window,
                  const std::vector<std::pair<int, int>>& points) {
  std::vector<uint32_t> dim;
  const auto all_dimmed = [&] {
    return dim.size() == points.size() && std::all_of(dim.begin(), dim.end(), Dimmed) &&
           std::count(dim.begin(), dim.end(), 0u) < static_cast<long>(dim.size());
  };
  const auto deadline = Clock::now() + kPatient;
  do {
    dim = WindowColours(x, window, points);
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
void ExpectGoingOn(Phase phase, const XServer& x, const std::string& window,
                   const std::string& shot, const IndexedImage& before) {
  const auto deadline = Clock::now() + kPatient;
  IndexedImage now;
  do {
    ASSERT_TRUE(WindowScreen(x, window, shot, &now));
  } while ((now.pixels == before.pixels) == (phase == Phase::kPlay) && Clock::now() < deadline);
  if (phase == Phase::kPlay) {
    EXPECT_NE(now.pixels, before.pixels) << "the game did not go on";
    EXPECT_TRUE(Row(now, 25).starts_with("Number of Bees killed  1")) << Row(now, 25);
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
  int64_t previous = read.header.start_clock_index, largest = 0;
  RecordingCursor cursor(read);
  for (RecordHead head; cursor.Next(&head);) {
    largest = std::max(largest, head.clock_index - previous);
    previous = head.clock_index;
    for (uint64_t i = 0; i < head.events; ++i) cursor.NextEvent();
  }
  return largest;
}

// The recording played headless in a fresh folder ends with this record and last screen.
void ExpectReplayedTo(const std::string& recording, const std::vector<uint8_t>& record,
                      const IndexedImage& last) {
  TempDir fresh;
  ASSERT_EQ(CopyPictures(fresh), 9);
  Program replay(
      nullptr,
      {kZaphive, "--replay", recording, "--headless", "--final-screen", fresh.In("final.png")},
      fresh.Path(), {"DISPLAY="});
  EXPECT_EQ(replay.WaitExit(kPatient), 0) << replay.Errors();
  EXPECT_EQ(replay.Errors(), "");
  EXPECT_EQ(ReadFileBytes(fresh.In("BEEHIGH.SCR")), record);
  IndexedImage final_screen;
  ASSERT_EQ(ReadIndexedPng(fresh.In("final.png"), &final_screen), "");
  EXPECT_EQ(final_screen.pixels, last.pixels);
}

class PauseWindow : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseWindow, AMinutePausedChangesNothingAndTheGameGoesOnWhereItStopped) {
  const PauseCase& c = GetParam();
  TempDir dir;
  ASSERT_EQ(CopyPictures(dir), 9);
  const std::string recording = dir.In("game.zaprec");
  const std::string shot = dir.In("window.png");
  XServer x;
  ASSERT_TRUE(x.Ok());
  Program zaphive(&x, {kZaphive, "--record", recording}, dir.Path());
  const std::string window = x.FindWindow("ZAPHIVE");
  ASSERT_FALSE(window.empty()) << zaphive.Errors();
  x.Run("timeout 60 " + kProbe + " firstframe ZAPHIVE 50");
  // Another window to give the focus to, away from the game's.
  std::optional<Program> clock;
  std::string clock_window;
  if (c.way == Way::kFocus) {
    clock.emplace(&x, std::vector<std::string>{"/usr/bin/xclock", "-geometry", "90x90+1180+920"});
    clock_window = x.FindWindow("xclock");
    ASSERT_FALSE(clock_window.empty());
    x.Run("xdotool windowfocus --sync " + window);
  }
  const std::string pause = c.way == Way::kKey ? "key Pause" : "windowfocus --sync " + clock_window;
  const std::string resume = c.way == Way::kKey ? "key Pause" : "windowfocus --sync " + window;
  ASSERT_TRUE(DriveTo(c.phase, x, window, shot)) << zaphive.Errors();
  // The recording takes its file's place once its first second of play is in.
  ASSERT_TRUE(AwaitFile(recording)) << zaphive.Errors();
  IndexedImage before;
  ASSERT_TRUE(WindowScreen(x, window, shot, &before));
  const std::vector<std::pair<int, int>> points = LitPoints(before);
  ASSERT_FALSE(points.empty()) << "nothing of the picture to see dimmed";

  x.Run("xdotool " + pause);
  ASSERT_EQ(x.FindWindow("ZAPHIVE \\(paused\\)"), window) << "the title says it is paused";
  ExpectDimmed(x, window, points);
  IndexedImage paused;
  ASSERT_TRUE(WindowScreen(x, window, shot, &paused));
  const size_t recorded = fs::file_size(recording);
  const std::vector<uint8_t> record = ReadFileBytes(dir.In("BEEHIGH.SCR"));
  // A minute in which nothing moves: no title running out, no bee, no sting.
  const auto resume_at = Clock::now() + kPaused;
  while (Clock::now() < resume_at) {
    IndexedImage now;
    ASSERT_TRUE(WindowScreen(x, window, shot, &now));
    ASSERT_EQ(now.pixels, paused.pixels) << "the screen changed while paused";
  }
  EXPECT_EQ(fs::file_size(recording), recorded) << "the pause cost the recording bytes";
  EXPECT_EQ(ReadFileBytes(dir.In("BEEHIGH.SCR")), record);

  x.Run("xdotool " + resume);
  ASSERT_EQ(x.FindWindow("ZAPHIVE"), window) << "the title says it plays again";
  ExpectGoingOn(c.phase, x, window, shot, before);
  IndexedImage live_last;
  ASSERT_EQ(Finish(c.phase, x, window, shot, zaphive, &live_last), 0) << zaphive.Errors();
  // The clock went on from the step it stopped in: no poll saw it jump by anything like the
  // minute.
  EXPECT_LT(LargestClockStep(recording), 90) << "clock steps at one poll (a minute is 1092)";
  ExpectReplayedTo(recording, ReadFileBytes(dir.In("BEEHIGH.SCR")), live_last);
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
