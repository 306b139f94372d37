// The play screen and the death scenes as the game draws them, checked and written as PNG
// snapshots into the build directory for people to look at.
#include <filesystem>
#include <string>
#include <vector>

#include "game/bees/bees.h"
#include "game/flow/game.h"
#include "game/shared/bee_table.h"
#include "game/shared/death_sequence.h"
#include "game/shared/game_state.h"
#include "pc/text.h"
#include "tests/assets/shipped_pictures.h"

namespace {

using SnapshotTest = ShippedPictures;

std::vector<uint8_t> ScreenPixels() {
  const Screen& s = CurrentScreen();
  return std::vector<uint8_t>(s.pixels, s.pixels + s.width * s.height);
}

void WriteSnapshot(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(ZAP_BINARY_DIR) / "snapshots";
  std::filesystem::create_directories(dir);
  EXPECT_EQ(SimHost::WriteScreenPng((dir / name).string()), "");
}

constexpr float kCrosshairX = 162, kCrosshairY = 126;

TEST_F(SnapshotTest, WaveFliesOutOverClearSkyAndLeavesThePictureWhole) {
  DrawPlayPicture();
  const std::vector<uint8_t> picture = ScreenPixels();
  DrawPicture(kCrosshairX, kCrosshairY, AIM, DrawAction::Xor);
  BeeStep = 16;
  ReleaseWave();

  // Take the four bees and the crosshair away again: nothing of the flight may remain.
  const float kPlaces[4] = {230, 180, 130, 90};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(BeeX[i], kPlaces[i]);
    EXPECT_EQ(BeeY[i], 66);
    DrawPicture(BeeX[i], BeeY[i], BEE2, DrawAction::Xor);
  }
  DrawPicture(kCrosshairX, kCrosshairY, AIM, DrawAction::Xor);
  EXPECT_EQ(ScreenPixels(), picture);

  for (int i = 0; i < 4; ++i) DrawPicture(BeeX[i], BeeY[i], BEE2, DrawAction::Xor);
  DrawPicture(kCrosshairX, kCrosshairY, AIM, DrawAction::Xor);
  WriteSnapshot("play.png");
  // Mid-game: bees about, one flapping, the kill count on the bottom row.
  DrawPicture(BeeX[1], BeeY[1], BEE2, DrawAction::Xor);
  DrawPicture(BeeX[1] - 32, BeeY[1] + 32, BEE3, DrawAction::Xor);
  DrawPicture(BeeX[3], BeeY[3], BEE2, DrawAction::Xor);
  DrawPicture(BeeX[3] + 16, BeeY[3] + 48, BEE2, DrawAction::Xor);
  DrawPicture(100.0f, 90.0f, POW, DrawAction::Xor);
  SetTextColour(2);
  MoveTextCursor(25, 1);
  PrintText("Number of Bees killed ", false);
  PrintNumber(7);
  WriteSnapshot("play_mid_game.png");
}

TEST_F(SnapshotTest, StungManShowsOnTheWipedBox) {
  DrawPlayPicture();
  const std::vector<uint8_t> picture = ScreenPixels();
  // As the death sequence draws him: the box wiped to black, GUY2 on it.
  CapturePicture(146, 134, 183, 186, ManBackdrop);
  DrawPicture(146, 134, ManBackdrop, DrawAction::Xor);
  DrawPicture(146, 139, GUY2, DrawAction::Xor);
  const Screen& s = CurrentScreen();
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const bool in_box = x >= 146 && x <= 183 && y >= 134 && y <= 186;
      if (!in_box) {
        ASSERT_EQ(At(x, y), picture[y * s.width + x]) << x << ", " << y;
      } else if (y < 139 || x > 180) {
        ASSERT_EQ(At(x, y), 0) << x << ", " << y;
      }
    }
  }
  WriteSnapshot("stung.png");
}

TEST_F(SnapshotTest, FallenManLiesOnTheGrassAfterTheDeathSequence) {
  DrawPlayPicture();
  const std::vector<uint8_t> picture = ScreenPixels();
  DeathSequence();
  EXPECT_EQ(PlayerDead, 1);
  const Screen& s = CurrentScreen();
  // The grass row under the box is as it was; in the box only the fallen man shows.
  for (int x = 146; x <= 183; ++x) EXPECT_EQ(At(x, 187), picture[187 * s.width + x]) << x;
  for (int y = 134; y <= 154; ++y) {
    for (int x = 146; x <= 183; ++x) ASSERT_EQ(At(x, y), 0) << x << ", " << y;
  }
  bool fallen_shows = false;
  for (int y = 155; y <= 186; ++y) {
    for (int x = 146; x <= 180; ++x) fallen_shows = fallen_shows || At(x, y) != 0;
  }
  EXPECT_TRUE(fallen_shows);
  WriteSnapshot("fallen.png");
}

}  // namespace
