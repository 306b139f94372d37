// The window's last rough edges: with no window manager, a storm of full-screen toggles faster
// than the server answers them still leaves a window that comes back from full screen, and a
// display where no X server answers is named in the one line the program fails with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tests/window/game_in_window.h"
#include "tests/window/game_window.h"

namespace {

const Geometry kFullScreen = {0, 0, 1280, 1024};

TEST(RoughEdges, FullScreenWithoutAWindowManagerComesBackAfterAStormOfToggles) {
  PatternInWindow pattern;
  ASSERT_TRUE(pattern.Start());
  const XServer& x = pattern.x;
  const std::string& window = pattern.window;
  const Geometry windowed = WindowGeometry(x, window);
  ASSERT_EQ(windowed.w, 960);

  // 200 toggles, a few milliseconds apart: far faster than a round trip of each to the server.
  std::string storm = "xdotool key --delay 5";
  for (int i = 0; i < 200; ++i) storm += i % 10 == 9 ? " alt+Return" : " F11";
  x.Run(storm);

  // However many of them the window took in, one more toggle at most brings the window back.
  Geometry seen = AwaitGeometry(x, window, windowed, Seconds(5));
  if (!(seen == windowed)) {
    EXPECT_EQ(AwaitGeometry(x, window, kFullScreen, Seconds(5)), kFullScreen)
        << "neither the window nor full screen";
    x.Run("xdotool key F11");
    seen = AwaitGeometry(x, window, windowed);
  }
  EXPECT_EQ(seen, windowed) << "stuck in full screen after the storm";
  // And it goes on toggling both ways.
  for (const char* key : {"F11", "alt+Return"}) {
    x.Run(std::string("xdotool key ") + key);
    EXPECT_EQ(AwaitGeometry(x, window, kFullScreen), kFullScreen) << key;
    x.Run(std::string("xdotool key ") + key);
    EXPECT_EQ(AwaitGeometry(x, window, windowed), windowed) << key;
  }
  pattern.Close();
  EXPECT_EQ(pattern.program().WaitExit(kPatient), 0) << pattern.program().Errors();
}

TEST(RoughEdges, ADisplayWhereNoServerAnswersIsNamed) {
  if (std::filesystem::exists("/tmp/.X11-unix/X999")) GTEST_SKIP() << "an X server runs at :999";
  TempDir dir;
  ASSERT_EQ(CopyPictures(dir), 9);
  Program zaphive(nullptr, {kZaphive}, dir.Path(),
                  {"DISPLAY=:999", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  EXPECT_EQ(zaphive.WaitExit(kPatient), 1);
  EXPECT_EQ(zaphive.Errors(),
            "zaphive: cannot open a window: cannot open the X display \":999\"\n");
}

}  // namespace
