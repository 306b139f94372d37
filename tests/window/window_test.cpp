// The real host under a private X server: the window, its picture, the mouse, the keyboard and
// every way the program ends, with the pattern program (a known screen that reports what its
// driver and keyboard buffer receive) and with the zaphive program itself.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pc/screen.h"
#include "tests/support/record_bytes.h"
#include "tests/support/screen_text.h"
#include "tests/support/x_session.h"
#include "tests/window/game_in_window.h"
#include "tests/window/game_window.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "|";
  return all;
}

struct DisplayCase {
  const char* name;
  bool wide;                       // 640x350 instead of 320x200
  int window_w, window_h;          // 0: the default size
  Geometry box;                    // where the 4:3 picture must land
  const char* renderer = nullptr;  // SDL's renderer by this name instead of the own scaler
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowPicture : public testing::TestWithParam<DisplayCase> {};

TEST_P(WindowPicture, ShowsTheScreenLetterBoxedInExactColours) {
  const DisplayCase& c = GetParam();
  std::vector<std::string> env;
  if (c.renderer != nullptr) env.push_back(std::string("SDL_RENDER_DRIVER=") + c.renderer);
  PatternInWindow pattern;
  ASSERT_TRUE(
      pattern.Start(c.wide ? std::vector<std::string>{"640"} : std::vector<std::string>{}, env));
  const Geometry start = WindowGeometry(pattern.x, pattern.window);
  EXPECT_EQ(start.w, 960);
  EXPECT_EQ(start.h, 720);
  // At the screen's corner, so that a larger window still lies wholly on the screen to be read.
  pattern.Xdotool("windowmove " + pattern.window + " 0 0");
  if (c.window_w > 0) {
    std::ostringstream resize;
    resize << "xdotool windowsize " << pattern.window << ' ' << c.window_w << ' ' << c.window_h;
    pattern.x.Run(resize.str());
  }
  // The bars fill the top half, 16 of them, colour c in bar c; the bottom half is black.
  const int screen_w = c.wide ? 640 : 320, screen_h = c.wide ? 350 : 200;
  const int bar_w = screen_w / 16, bar_h = screen_h / 2;
  const auto place = [&](double sx, double sy) {
    return std::pair<int, int>(
        static_cast<int>(std::floor(c.box.x + (sx + 0.5) * c.box.w / screen_w)),
        static_cast<int>(std::floor(c.box.y + (sy + 0.5) * c.box.h / screen_h)));
  };
  std::vector<std::pair<int, int>> points;
  std::vector<std::string> expected;
  for (int colour = 0; colour < 16; ++colour) {
    // Each bar's middle and the pixels just inside its edges: the enlargement keeps them sharp.
    for (const int sx :
         {colour * bar_w + bar_w / 2, colour * bar_w + 1, colour * bar_w + bar_w - 2}) {
      points.push_back(place(sx, bar_h / 2));
      expected.push_back(RgbHex(kPaletteRgb[colour]));
    }
  }
  points.push_back(place(screen_w / 2, screen_h * 3 / 4));
  expected.push_back("000000");
  // The bars round the picture are black even beside the white bar.
  const int right = c.box.x + c.box.w, bottom = c.box.y + c.box.h;
  const int window_w = c.window_w > 0 ? c.window_w : 960,
            window_h = c.window_h > 0 ? c.window_h : 720;
  if (right < window_w) {
    points.emplace_back((right + window_w) / 2, c.box.y + c.box.h / 4);
    expected.push_back("000000");
  }
  if (c.box.y > 0) {
    points.push_back({place(15 * bar_w + bar_w / 2, 0).first, c.box.y / 2});
    expected.push_back("000000");
    points.push_back({place(15 * bar_w + bar_w / 2, 0).first, (bottom + window_h) / 2});
    expected.push_back("000000");
  }
  EXPECT_EQ(AwaitPixels(pattern.x, pattern.window, points, expected), expected);
  if (c.renderer == nullptr) {
    // The own scaler draws into the window's memory: no GL library is loaded for it.
    std::ifstream maps("/proc/" + std::to_string(pattern.program().Pid()) + "/maps");
    std::string line, gl;
    while (std::getline(maps, line)) {
      if (line.find("libGL") != std::string::npos || line.find("_dri.so") != std::string::npos)
        gl = line;
    }
    EXPECT_EQ(gl, "") << "a GL library is mapped";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowPicture,
    testing::Values(DisplayCase{"Low320x200", false, 0, 0, {0, 0, 960, 720}},
                    DisplayCase{"High640x350", true, 0, 0, {0, 0, 960, 720}},
                    DisplayCase{"WideWindow", false, 1200, 720, {120, 0, 960, 720}},
                    DisplayCase{"TallWindowHigh", true, 960, 900, {0, 90, 960, 720}},
                    DisplayCase{"RendererLow320x200", false, 0, 0, {0, 0, 960, 720}, "software"},
                    DisplayCase{
                        "RendererWideWindowHigh", true, 1200, 720, {120, 0, 960, 720}, "software"}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

std::string RootMove(int x, int y) {
  std::ostringstream move;
  move << "mousemove " << x << ' ' << y;
  return move.str();
}

TEST(WindowMouse, PointerReachesTheDriverInItsUnitsClampedAtTheEdges) {
  PatternInWindow pattern;
  ASSERT_TRUE(pattern.Start());
  const Geometry g = WindowGeometry(pattern.x, pattern.window);
  const struct {
    std::string move;
    const char* expected;
  } moves[] = {
      {"mousemove --window " + pattern.window + " 300 500", "mouse 200 139"},
      {"mousemove --window " + pattern.window + " 959 719", "mouse 639 199"},
      {"mousemove --window " + pattern.window + " 0 0", "mouse 0 0"},
      {"mousemove --window " + pattern.window + " 480 360", "mouse 320 100"},
      // Off the window to the lower right: the driver stops at its limits.
      {RootMove(g.x + 1100, g.y + 900), "mouse 639 199"},
      {"mousemove --window " + pattern.window + " 100 100", "mouse 67 27"},
      {RootMove(g.x - 50, g.y + 360), "mouse 0 100"},
      // A press counts where the pointer was when the button went down.
      {"mousemove --window " + pattern.window + " 300 500 click 1", "press 1 200 139"},
  };
  for (const auto& m : moves) {
    pattern.Xdotool("" + m.move);
    EXPECT_TRUE(pattern.program().WaitForLine(m.expected, kPatient)) << m.move;
  }
}

TEST(WindowMouse, TheGamesPointerMoveWarpsTheHostPointerWithoutAnEcho) {
  PatternInWindow pattern;
  ASSERT_TRUE(pattern.Start());
  const Geometry g = WindowGeometry(pattern.x, pattern.window);
  pattern.Xdotool("mousemove --window " + pattern.window + " 100 100");
  ASSERT_TRUE(pattern.program().WaitForLine("mouse 67 27", kPatient));
  pattern.Xdotool("type w");  // the pattern program sets the driver to 328,128
  ASSERT_TRUE(pattern.program().WaitForLine("mouse 328 128", kPatient));
  // The host pointer lands in the window pixel of driver unit 328,128.
  std::string location;
  std::ostringstream place;
  place << "X=" << g.x + 492 << "\nY=" << g.y + 462 << "\n";
  const std::string wanted = place.str();
  for (int i = 0; i < 100 && location.find(wanted) == std::string::npos; ++i) {
    location = pattern.Xdotool("getmouselocation --shell");
  }
  EXPECT_NE(location.find(wanted), std::string::npos) << location;
  // The next thing the driver hears is the player's own move, not a rounded echo of the warp.
  pattern.Xdotool("mousemove --window " + pattern.window + " 959 0");
  ASSERT_TRUE(pattern.program().WaitForLine(
      [](const std::string& l) { return l.starts_with("mouse"); }, kPatient));
  EXPECT_EQ(pattern.program().Lines().back(), "mouse 639 0");
}

TEST(WindowKeyboard, TypedKeysReachTheKeyboardBufferAsCodePage437) {
  PatternInWindow pattern;
  ASSERT_TRUE(pattern.x.Ok());
  // A German layout: its accented letters are typed through the layout, not borrowed keys.
  int layout_status = -1;
  pattern.x.Run("setxkbmap de", &layout_status);
  ASSERT_EQ(layout_status, 0);
  ASSERT_TRUE(pattern.Start());
  pattern.Xdotool("type 'aZ1 '");
  // A quarter second apart: 30 ms apart, the ThreadSanitizer build (and now and then the plain
  // one) read some of them as the letter typed after them, or lost one.
  pattern.Xdotool("key --delay 250 udiaeresis odiaeresis ssharp adiaeresis");
  pattern.x.Run(
      "xdotool key Return BackSpace Tab Escape ctrl+c F1 F10 F11 F11 F12 alt+Return Up Down "
      "Left Right Home End Prior Next Insert Delete KP_Home KP_Up shift ctrl alt");
  pattern.Xdotool("type .");
  // Every key going down counts once, Shift, Ctrl and Alt alone and within chords included, but
  // not the host's F11 and Alt+Enter's Enter: 9 typing the text (Z with Shift), 4 control keys,
  // 2 for Ctrl+C, 3 function keys, Alt, 10 cursor keys, 2 on the keypad, 3 modifiers, the dot.
  ASSERT_TRUE(pattern.program().WaitForLine("key 46 0", kPatient));
  EXPECT_TRUE(pattern.program().SawLine("down 35", kPatient)) << Joined(pattern.program().Lines());
  std::vector<std::string> keys;
  for (const std::string& line : pattern.program().Lines()) {
    if (line.starts_with("key ")) keys.push_back(line.substr(4));
  }
  const std::vector<std::string> expected = {
      "97 0",  "90 0",  "49 0",  "32 0",          // a Z 1 space
      "129 0", "148 0", "225 0", "132 0",         // ü ö ß ä
      "13 0",  "8 0",   "9 0",   "27 0",  "3 0",  // Enter ... Ctrl+C
      "0 59",  "0 68",  "0 134",                  // F1 F10 F12; F11 is the host's
      "0 72",  "0 80",  "0 75",  "0 77",  "0 71", "0 79", "0 73",
      "0 81",  "0 82",  "0 83",  "0 71",  "0 72",  // the keypad's Home and Up with NumLock off
      "46 0"};
  EXPECT_EQ(keys, expected);
}

struct EndCase {
  const char* name;
  std::function<void(const XServer&, Program&, const std::string&)> act;
  int status;
};
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowEnd : public testing::TestWithParam<EndCase> {};

TEST_P(WindowEnd, EndsCleanlyWithTheStatusItShould) {
  PatternInWindow pattern;
  ASSERT_TRUE(pattern.Start());
  GetParam().act(pattern.x, pattern.program(), pattern.window);
  EXPECT_EQ(pattern.program().WaitExit(kPatient), GetParam().status);
  EXPECT_EQ(pattern.program().Errors().find("X Error"), std::string::npos)
      << pattern.program().Errors();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowEnd,
    testing::Values(
        EndCase{
            "ClosedByThePlayer",
            [](const XServer& x, Program&, const std::string& w) { x.Run(kProbe + " close " + w); },
            0},
        EndCase{"Sigterm",
                [](const XServer&, Program& p, const std::string&) { kill(p.Pid(), SIGTERM); }, 0},
        EndCase{"Sigint",
                [](const XServer&, Program& p, const std::string&) { kill(p.Pid(), SIGINT); }, 0},
        EndCase{"WindowDestroyed",
                [](const XServer& x, Program&, const std::string& w) {
                  x.Run("xdotool windowclose " + w);
                },
                0},
        // A killed connection is a lost display, whoever killed it.
        EndCase{"ConnectionKilled",
                [](const XServer& x, Program&, const std::string& w) {
                  x.Run("xdotool windowkill " + w);
                },
                3},
        EndCase{"ProgramsOwnStatus",
                [](const XServer& x, Program&, const std::string&) { x.Run("xdotool type '!'"); },
                42}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST(Zaphive, WithoutADisplayItSaysSoInOneLineAndFails) {
  TempDir dir;
  Program zaphive(nullptr, {kZaphive}, dir.Path(),
                  {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  const int status = zaphive.WaitExit(kPatient);
  EXPECT_GT(status, 0);
  const std::string errors = zaphive.Errors();
  EXPECT_TRUE(errors.starts_with("zaphive: cannot open a window: ")) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST(Zaphive, AFatalErrorEndsWithItsCode) {
  // No pictures in the working directory: the first picture file is not found.
  XServer x;
  ASSERT_TRUE(x.Ok());
  TempDir dir;
  Program zaphive(&x, {kZaphive}, dir.Path());
  EXPECT_EQ(zaphive.WaitExit(kPatient), 53);
  EXPECT_NE(zaphive.Errors().find("File not found"), std::string::npos) << zaphive.Errors();
}

TEST(Zaphive, ShowsItsTitleInTheWindowAndClosesWithStatusZero) {
  GameInWindow game;
  ASSERT_TRUE(game.Start()) << "the title never showed";

  // Every pixel centre of the window holds the emulated title screen's colour.
  EXPECT_EQ(TitleMismatches(game.x, game.window, game.shot, kPatient), 0)
      << "pixels of the window that differ from the title screen (-1: unread)";
  game.Close();
  EXPECT_EQ(game.program().WaitExit(kPatient), 0) << game.program().Errors();
}

// A whole run as a player makes it: a press on the title screen waits in the mouse driver and
// fires at the first turn, where the last bee of the wave has just landed; a shot at the man ends
// the game; the name typed meanwhile waits in the keyboard buffer for the entry; "n" ends it.
TEST(Zaphive, AKillAShotAtTheManAndATypedNameEndInTheHighScoreFile) {
  GameInWindow game;
  ASSERT_TRUE(game.Start());
  const auto at = [&](int px, int py) { return MoveToPixel(game.window, px, py); };
  ASSERT_TRUE(game.KillTheWavesLastBee());
  game.Xdotool(at(165, 160) + " click 1");  // the man
  game.Xdotool("type --delay 50 Tester");
  game.Xdotool("key Return");
  // Keys before the replay question are thrown away: answer once it shows, and again should
  // the answer have come before the game began to listen.
  const std::string question = game.AwaitRow(21, "Want to try again, push {Y}");
  ASSERT_TRUE(question.starts_with("Want to try again, push {Y}")) << question;
  EXPECT_EQ(game.PressUntilEnd("n"), 0) << game.program().Errors();

  EXPECT_EQ(ReadFileBytes(game.folder.In("BEEHIGH.SCR")), RecordBytes("Tester", 1));
}

}  // namespace
