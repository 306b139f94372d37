// Sharp or smooth, as the settings say, on the window's own drawing (no GL): in a window that is
// no whole multiple of the screen, sharp shows nothing but the sixteen colours, each screen pixel
// a block; smooth blends the colours where they meet, and the picture stays where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc/screen.h"
#include "tests/window/game_in_window.h"

namespace {

// The window's colours along a row through the title's letters, in a 1000x750 window (3.125
// window pixels a screen pixel).
std::vector<uint32_t> TitleRow(const std::string& scaling) {
  const SettingsFolder config;
  EXPECT_TRUE(config.Write("scaling = " + scaling + "\nwindow_size = 1000x750\n"));
  GameInWindow game;
  const testing::AssertionResult shown = game.Start({}, {"XDG_CONFIG_HOME=" + config.dir.Path()});
  EXPECT_TRUE(shown) << scaling;
  if (!shown) return {};
  // Row 7 of the text holds the title: screen rows 48..55.
  std::vector<std::pair<int, int>> row;
  for (int wx = 150; wx < 560; ++wx) row.emplace_back(wx, static_cast<int>(52.5 * 3.75));
  std::vector<uint32_t> colours;
  // Once the title is there: some of the row is red.
  const auto deadline = std::chrono::steady_clock::now() + kPatient;
  do {
    colours = WindowColours(game.x, game.window, row);
  } while (std::count(colours.begin(), colours.end(), kPaletteRgb[4]) == 0 &&
           std::chrono::steady_clock::now() < deadline);
  game.Close();
  game.program().WaitExit(kPatient);
  return colours;
}

int OutsideThePalette(const std::vector<uint32_t>& colours) {
  const std::set<uint32_t> palette(std::begin(kPaletteRgb), std::end(kPaletteRgb));
  return static_cast<int>(
      std::count_if(colours.begin(), colours.end(), [&](uint32_t c) { return !palette.count(c); }));
}

TEST(ScalingWindow, SharpShowsOnlyTheSixteenColoursAndSmoothBlendsWhereTheyMeet) {
  const std::vector<uint32_t> sharp = TitleRow("sharp");
  const std::vector<uint32_t> smooth = TitleRow("smooth");
  ASSERT_EQ(sharp.size(), 410u);
  ASSERT_EQ(smooth.size(), 410u);
  EXPECT_GT(std::count(sharp.begin(), sharp.end(), kPaletteRgb[4]), 20) << "no title in the row";
  EXPECT_EQ(OutsideThePalette(sharp), 0);
  EXPECT_GT(OutsideThePalette(smooth), 10) << "smooth scaling blended nothing";
  // The same picture in the same place: where sharp shows red, smooth is reddish.
  int reds = 0, reddish = 0;
  for (size_t i = 0; i < sharp.size(); ++i) {
    if (sharp[i] != kPaletteRgb[4]) continue;
    ++reds;
    reddish += (smooth[i] >> 16) > 0x40 && (smooth[i] & 0xFFFF) < 0x4040;
  }
  EXPECT_GT(reddish, reds * 3 / 4);
}

}  // namespace
