// The window tests' smoke set under a real Wayland compositor: weston nested in a private X
// server, the program on SDL's Wayland driver. Its title exact, the title screen in exact
// colours, a press after the title killing the bee that lands there, the crosshair following
// the pointer from the first move after the game's warp (no pointer lock; in a next game when a
// bee stung the man first), and the close button of its title bar ending it with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/support/golden.h"
#include "tests/window/game_window.h"
#include "tests/window/weston_session.h"
#include "tools/png/indexed_png.h"

namespace {

using Clock = std::chrono::steady_clock;

// The output point over pixel (px, py) of the 320x200 screen in the window at `view`.
std::string PointerTo(const WestonSession& w, const WestonSession::View& view, int px, int py) {
  const auto [x, y] = PixelCentre(px, py, {view.x, view.y, view.w, view.h});
  return "xdotool mousemove --window " + w.OutputWindow() + " " + std::to_string(x) + " " +
         std::to_string(y);
}

// Reads the window's screen until `done` holds or the time runs out; the last reading.
IndexedImage AwaitScreen(const WestonSession& w, const WestonSession::View& view,
                         const std::function<bool(const IndexedImage&)>& done) {
  IndexedImage screen;
  const auto deadline = Clock::now() + kPatient;
  do {
    IndexedImage output;
    if (!w.Screenshot(&output)) continue;
    screen = ScreenInView(output, view);
    if (done(screen)) break;
  } while (Clock::now() < deadline);
  return screen;
}

// The screen's rows that hold text, one a line, for a failure to show where the game was.
std::string ScreenText(const IndexedImage& screen) {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    if (const std::string r = ScreenRow(screen, row); !r.empty()) text += "\n" + r;
  }
  return text;
}

bool Shows(const IndexedImage& screen, const std::string& text) {
  return ScreenText(screen).find(text) != std::string::npos;
}

// The game has ended: the sting, the score, the name entry or the question after them.
bool GameOver(const IndexedImage& screen) {
  return Shows(screen, "You're DEAD") || Shows(screen, "You killed") ||
         Shows(screen, "Want to try again");
}

// From a game's end to the next game: a name when the record asks for one, then "y" until the
// question has gone (keys before it are thrown away); false when the question never came.
bool PlayAgain(const WestonSession& w, const WestonSession::View& view) {
  const auto asked = [](const IndexedImage& s) {
    return Shows(s, "Want to try again") || Shows(s, "Enter your name");
  };
  IndexedImage s = AwaitScreen(w, view, asked);
  if (Shows(s, "Enter your name")) {
    w.Run("xdotool type W");
    w.Run("xdotool key Return");
    s = AwaitScreen(w, view, [](const IndexedImage& t) { return Shows(t, "Want to try again"); });
  }
  if (!Shows(s, "Want to try again")) return false;
  const auto deadline = Clock::now() + kPatient;
  while (Shows(s, "Want to try again") && Clock::now() < deadline) {
    w.Run("xdotool key y");
    IndexedImage output;
    if (w.Screenshot(&output)) s = ScreenInView(output, view);
  }
  return !Shows(s, "Want to try again");
}

// The crosshair (AIM, drawn with Xor on the black sky) within a pixel or two of where the game
// puts it for the pointer over pixel (px, py): its top-left at ((x - 4) / 2, y - 2) in driver
// units.
bool CrosshairAt(const IndexedImage& screen, const IndexedImage& aim, int px, int py) {
  if (screen.pixels.size() != 320 * 200) return false;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      bool all = true;
      for (int y = 0; y < aim.height && all; ++y) {
        for (int x = 0; x < aim.width && all; ++x) {
          const int sx = px - 2 + dx + x, sy = py - 2 + dy + y;
          all = sx >= 0 && sy >= 0 && sx < 320 && sy < 200 &&
                screen.pixels[sy * 320 + sx] == aim.pixels[y * aim.width + x];
        }
      }
      if (all) return true;
    }
  }
  return false;
}

TEST(WaylandWindow, TitleCrosshairKillAndCloseUnderWeston) {
  WestonSession w(1280, 1024);
  std::string why;
  ASSERT_TRUE(w.Ok(&why)) << why;
  // The pointer waits on weston's background, off where the window maps: a window mapped under
  // a resting pointer may never be told it is there, and then hears of no move or press over it.
  // Moved in later, as a player's is, it enters the window first.
  w.Run("xdotool mousemove --window " + w.OutputWindow() + " 5 5");
  TempDir dir;
  ASSERT_EQ(CopyPictures(dir), 9);
  Program zaphive(&w.X(), {kZaphive}, dir.Path(), w.ClientEnv());
  const std::optional<WestonSession::View> view = w.AwaitTopLevel("ZAPHIVE", kPatient);
  ASSERT_TRUE(view.has_value()) << zaphive.Errors();
  ASSERT_EQ(view->w, 960);
  ASSERT_EQ(view->h, 720);

  IndexedImage golden;
  ASSERT_EQ(ReadIndexedPng(GoldenPath("title.png"), &golden), "");
  const IndexedImage title =
      AwaitScreen(w, *view, [&](const IndexedImage& s) { return s.pixels == golden.pixels; });
  EXPECT_EQ(title.pixels, golden.pixels) << "the title screen, in exact colours";

  // The key ends the title; once the window shows the game begun, a press where bee 3 lands
  // waits in the driver for the first turn while the wave flies out.
  w.Run("xdotool key space");
  const IndexedImage begun = AwaitScreen(w, *view, [](const IndexedImage& s) {
    return s.pixels.size() == 320 * 200 && !ScreenRow(s, 23).starts_with("Shoot Bees with Mouse");
  });
  ASSERT_FALSE(ScreenRow(begun, 23).starts_with("Shoot Bees with Mouse")) << "the title stayed";
  w.Run(PointerTo(w, *view, 97, 73) + " click 1");
  const IndexedImage killed = AwaitScreen(w, *view, [](const IndexedImage& s) {
    return ScreenRow(s, 25).starts_with("Number of Bees killed  1");
  });
  ASSERT_TRUE(ScreenRow(killed, 25).starts_with("Number of Bees killed  1"))
      << ScreenRow(killed, 25);

  // The game warped its pointer to the centre at the start; the first move after it, and the
  // next, take the crosshair along. A bee that stings the man before the window has shown it
  // (a slow machine) ends that game: the next game, started with "y", is asked again.
  IndexedImage aim;
  ASSERT_EQ(ReadIndexedPng(ZAP_SOURCE_DIR "/assets/AIM.png", &aim, /*nearest=*/true), "");
  int games = 1;
  for (const auto& [px, py] : {std::pair{90, 45}, std::pair{210, 110}}) {
    for (;;) {
      // By way of a point beside it: a new game, asked again, finds the pointer already there,
      // and a move to where it is moves nothing.
      w.Run(PointerTo(w, *view, px + 4, py));
      w.Run(PointerTo(w, *view, px, py));
      const IndexedImage seen = AwaitScreen(w, *view, [&](const IndexedImage& s) {
        return CrosshairAt(s, aim, px, py) || GameOver(s);
      });
      if (CrosshairAt(seen, aim, px, py)) break;
      ASSERT_TRUE(GameOver(seen)) << "no crosshair at " << px << "," << py
                                  << "; the screen's text:" << ScreenText(seen);
      ASSERT_LT(games++, 5) << "a bee stung the man before the crosshair showed, 5 games running";
      ASSERT_TRUE(PlayAgain(w, *view)) << "no new game: " << ScreenText(seen);
    }
  }

  // The close button is the last of the title bar's, at its right end.
  const std::optional<WestonSession::View> bar = w.TitleBarOf(*view);
  ASSERT_TRUE(bar.has_value()) << "no title bar above the window";
  w.Run("xdotool mousemove --window " + w.OutputWindow() + " " +
        std::to_string(bar->x + bar->w - bar->h / 2) + " " + std::to_string(bar->y + bar->h / 2) +
        " click 1");
  EXPECT_EQ(zaphive.WaitExit(kPatient), 0) << zaphive.Errors();
}

}  // namespace
