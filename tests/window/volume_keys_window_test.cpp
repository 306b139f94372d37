// The host's own keys in the real program's window: the volume keys type nothing into the game,
// and the full-screen keys work while the game is paused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/window/game_in_window.h"

namespace {

const Geometry kFullScreen = {0, 0, 1280, 1024};
const Geometry kDefaultWindow = {160, 152, 960, 720};

TEST(VolumeKeysWindow, TypeNothingIntoTheNameEntry) {
  GameInWindow game;
  ASSERT_TRUE(game.Start());
  ASSERT_TRUE(game.KillTheWavesLastBee()) << game.program().Errors();
  game.Xdotool(MoveToPixel(game.window, 165, 160) + " click 1");  // the man
  const std::string prompt = game.AwaitRow(16, "YOU BEAT IT!");
  ASSERT_TRUE(prompt.starts_with("YOU BEAT IT!")) << prompt;
  // Each of them would type its '-', '=' or '+' if its text reached the game.
  game.Xdotool("key --delay 50 ctrl+minus ctrl+equal ctrl+plus ctrl+KP_Subtract ctrl+KP_Add");
  game.Xdotool("type --delay 50 Quiet");
  game.Xdotool("key Return");
  const std::string question = game.AwaitRow(21, "Want to try again, push {Y}");
  ASSERT_TRUE(question.starts_with("Want to try again, push {Y}")) << question;
  ASSERT_EQ(game.PressUntilEnd("n"), 0) << game.program().Errors();
  const std::vector<uint8_t> record = ReadFileBytes(game.folder.In("BEEHIGH.SCR"));
  ASSERT_EQ(record.size(), 18u);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 16), "Quiet           ");
}

TEST(VolumeKeysWindow, FullScreenKeysWorkWhilePaused) {
  GameInWindow game;
  ASSERT_TRUE(game.Start());
  ASSERT_EQ(WindowGeometry(game.x, game.window), kDefaultWindow);
  game.Xdotool("key Pause");
  ASSERT_EQ(game.x.FindWindow("ZAPHIVE \\(paused\\)"), game.window)
      << "the title says it is paused";
  for (const char* key : {"F11", "alt+Return"}) {
    SCOPED_TRACE(key);
    game.Xdotool(std::string("key ") + key);
    EXPECT_EQ(AwaitGeometry(game.x, game.window, kFullScreen), kFullScreen);
    game.Xdotool(std::string("key ") + key);
    EXPECT_EQ(AwaitGeometry(game.x, game.window, kDefaultWindow), kDefaultWindow);
  }
  EXPECT_EQ(game.x.FindWindow("ZAPHIVE \\(paused\\)"), game.window) << "still paused";
  game.Close();
  EXPECT_EQ(game.program().WaitExit(kPatient), 0) << game.program().Errors();
}

}  // namespace
