// The fatal report as the whole program leaves it on the screen: on the blank 640x350 screen of
// loading, where it fits one row, and on the 320x200 game-over screen, where " at address " and
// the address move to the next row whole. Read as text: the address follows the source lines,
// so a picture of it would change with every edit above the failing call.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "game/flow/game.h"
#include "hosts/sim/sim_host.h"
#include "pc/screen.h"
#include "tests/support/game/game_over_run.h"
#include "tests/support/play_pictures.h"
#include "tests/support/screen_text.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FatalScreen, AMissingPictureIsReportedOnTheLoadingScreen) {
  TempDir dir(TempDir::kMakeCurrent);
  ASSERT_TRUE(play::WriteTestPictures());
  std::filesystem::remove("GUY3.TNT");
  SimHost host;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunZaphive(host), 53);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zaphive: File not found (error 53): GUY3.TNT\n");
  ASSERT_EQ(CurrentScreen().mode, ScreenMode::Mode640x350);
  EXPECT_EQ(RowText(1), "");
  EXPECT_EQ(RowText(2).substr(0, 44), "File not found in module ZAPHIVE at address ");
  EXPECT_EQ(RowText(2).size(), 53u) << RowText(2);
  EXPECT_EQ(RowText(3), "");
}

TEST(FatalScreen, ARefusedRecordIsReportedOnTheGameOverScreen) {
  TempDir dir(TempDir::kMakeCurrent);
  ASSERT_EQ(mkfifo("BEEHIGH.SCR", 0666), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunGameOver(1, "Alice\r"), 75);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zaphive: Path/File access error (error 75): BEEHIGH.SCR\n");
  EXPECT_EQ(RowText(1), "You killed  1  Bees");
  EXPECT_EQ(RowText(3), "Path/File access error in module ZAPHIVE");
  EXPECT_EQ(RowText(4).substr(0, 12), " at address ");
  EXPECT_EQ(RowText(4).size(), 21u) << RowText(4);
  EXPECT_EQ(RowText(5), "");
}

}  // namespace
