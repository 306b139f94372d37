// The desktop game under a private X server: the installed command in the player's own folder,
// its fatal report that waits, full screen with no window manager, a display that dies under
// the program, and a window asked to grow without end.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "pc/screen.h"
#include "tests/support/installed_tree.h"
#include "tests/support/record_bytes.h"
#include "tests/window/game_in_window.h"
#include "tests/window/game_window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A player's account: a home and a data folder of its own, and a working folder elsewhere that
// holds nothing of the game.
struct Account {
  TempDir dir;
  std::string Home() const { return dir.Path() + "/home"; }
  std::string Data() const { return dir.Path() + "/data"; }
  std::string Elsewhere() const { return dir.Path() + "/elsewhere"; }
  std::string Folder() const { return Data() + "/zaphive"; }
  Account() {
    fs::create_directories(Home());
    fs::create_directories(Elsewhere());
  }
  std::vector<std::string> Env() const { return {"HOME=" + Home(), "XDG_DATA_HOME=" + Data()}; }
};

// One game as a player makes it in the default window: a key ends the title, and a press where
// the wave's last bee lands waits in the mouse driver and kills it at the first turn; once the
// kill count shows, a shot at the man ends the game; the name is typed, and the replay question
// answered "n".
int PlayAKillAndAShotAtTheMan(const XServer& x, Program& zaphive, const std::string& window,
                              const std::string& name) {
  const auto at = [&](int px, int py) { return MoveToPixel(window, px, py); };
  const TempDir shots;
  EXPECT_EQ(EndTheTitleAndPressWhereBee3Lands(x, window, shots.In("window.png")), "");
  // The kill count's first letter, an "N" in green on the bottom row, row 194 of the screen.
  std::vector<std::pair<int, int>> letter;
  const std::vector<std::string> counted = {"00AA00", "00AA00", "00AA00", "00AA00",
                                            "000000", "00AA00", "00AA00", "000000"};
  for (int px = 0; px < 8; ++px) letter.push_back(PixelCentre(px, 194));
  EXPECT_EQ(AwaitPixels(x, window, letter, counted, kPatient), counted) << "no kill count";
  // If a bee stings the man first, this shot lands on the game-over screen, with the same end.
  x.Run("xdotool " + at(165, 160) + " click 1");  // the man
  x.Run("xdotool type --delay 50 " + name);
  x.Run("xdotool key Return");
  // Keys before the replay question are thrown away: answer until the program ends.
  return PressUntilEnd(x, zaphive, "n");
}

TEST(InstalledCommand, PlaysInThePlayersFolderAndKeepsTheRecordThere) {
  InstalledTree tree;
  ASSERT_TRUE(tree.Ok()) << tree.Log();
  Account account;
  XServer x;
  ASSERT_TRUE(x.Ok());
  {
    Program zaphive(&x, {tree / "games/zaphive"}, account.Elsewhere(), account.Env());
    const std::string window = AwaitFirstPicture(x);
    ASSERT_FALSE(window.empty()) << zaphive.Errors();
    EXPECT_EQ(TitleMismatches(x, window, account.dir.Path() + "/title.png"), 0)
        << "pixels of the window that differ from the title screen (-1: unread)";
    EXPECT_EQ(PlayAKillAndAShotAtTheMan(x, zaphive, window, "Tester"), 0) << zaphive.Errors();
  }
  // The folder was made with links to the installed pictures, and the record is there only.
  for (const char* picture : {"AIM.TNT", "GUY3.TNT", "STUNG.TNT"}) {
    const fs::path link = fs::path(account.Folder()) / picture;
    EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::canonical(link), fs::canonical(tree / ("share/zaphive/" + std::string(picture))));
  }
  EXPECT_EQ(ReadFileBytes(account.Folder() + "/BEEHIGH.SCR"), RecordBytes("Tester", 1));
  EXPECT_FALSE(fs::exists(account.Elsewhere() + "/BEEHIGH.SCR"));
  EXPECT_TRUE(fs::is_empty(account.Elsewhere()));

  // A second start reads the record: the same game's one kill no longer beats it, so the name
  // typed is not asked for and the record stays.
  {
    Program zaphive(&x, {tree / "games/zaphive"}, account.Elsewhere(), account.Env());
    const std::string window = AwaitFirstPicture(x);
    ASSERT_FALSE(window.empty()) << zaphive.Errors();
    EXPECT_EQ(PlayAKillAndAShotAtTheMan(x, zaphive, window, "Other"), 0) << zaphive.Errors();
  }
  EXPECT_EQ(ReadFileBytes(account.Folder() + "/BEEHIGH.SCR"), RecordBytes("Tester", 1));
}

TEST(InstalledCommand, AFatalReportWaitsInTheWindowUntilAKeyThoughStdinIsNotATerminal) {
  InstalledTree tree;
  ASSERT_TRUE(tree.Ok()) << tree.Log();
  fs::remove(tree / "share/zaphive/GUY3.TNT");
  Account account;
  XServer x;
  ASSERT_TRUE(x.Ok());
  // Standard input is /dev/null, as from a desktop launcher.
  Program zaphive(&x, {tree / "games/zaphive"}, account.Elsewhere(), account.Env());
  const std::string window = AwaitFirstPicture(x);
  ASSERT_FALSE(window.empty()) << "the report never showed: " << zaphive.Errors();
  // Run directly, the program would be gone by now (Zaphive.AFatalErrorEndsWithItsCode).
  EXPECT_EQ(zaphive.WaitExit(Seconds{3}), -1) << "the report did not wait: " << zaphive.Errors();
  x.Run("xdotool key space");
  EXPECT_EQ(zaphive.WaitExit(kPatient), 53) << zaphive.Errors();
  EXPECT_NE(zaphive.Errors().find("File not found"), std::string::npos) << zaphive.Errors();
}

// The pattern's bars at their places in a 4:3 box, and black beside the box.
void ExpectWholePicture(const XServer& x, const std::string& window, const Geometry& box,
                        int window_w, int window_h) {
  const auto place = [&](double sx, double sy) {
    return std::pair<int, int>(static_cast<int>(box.x + (sx + 0.5) * box.w / 320),
                               static_cast<int>(box.y + (sy + 0.5) * box.h / 200));
  };
  std::vector<std::pair<int, int>> points;
  std::vector<std::string> expected;
  for (int colour = 0; colour < 16; ++colour) {
    for (const int sx : {colour * 20 + 1, colour * 20 + 10, colour * 20 + 18}) {
      for (const int sy : {1, 45, 90}) {  // clear of the marker at the pointer
        points.push_back(place(sx, sy));
        expected.push_back(RgbHex(kPaletteRgb[colour]));
      }
    }
  }
  points.push_back(place(160, 150));
  expected.push_back("000000");
  if (box.y > 0) {
    points.emplace_back(window_w - 2, box.y / 2);
    expected.push_back("000000");
    points.emplace_back(window_w - 2, (box.y + box.h + window_h) / 2);
    expected.push_back("000000");
  }
  const std::vector<std::string> seen = AwaitPixels(x, window, points, expected);
  std::string differing;
  for (size_t i = 0; i < points.size() && i < seen.size(); ++i) {
    if (seen[i] == expected[i]) continue;
    differing += " (" + std::to_string(points[i].first) + "," + std::to_string(points[i].second) +
                 ") " + seen[i] + " not " + expected[i];
  }
  EXPECT_EQ(seen.size(), points.size());
  EXPECT_EQ(differing, "");
}

TEST(DesktopWindow, FullScreenWithoutAWindowManagerShowsThePictureWholeAfterEveryToggle) {
  PatternInWindow pattern;
  ASSERT_TRUE(pattern.Start());
  const Geometry windowed = WindowGeometry(pattern.x, pattern.window);
  ASSERT_EQ(windowed.w, 960);
  for (const char* key : {"F11", "alt+Return", "F11", "alt+Return"}) {
    SCOPED_TRACE(key);
    // Full screen: the whole 1280x1024 screen, the picture 1280x960 between bars.
    pattern.Xdotool(std::string("key ") + key);
    EXPECT_EQ(AwaitGeometry(pattern.x, pattern.window, {0, 0, 1280, 1024}),
              (Geometry{0, 0, 1280, 1024}));
    ExpectWholePicture(pattern.x, pattern.window, {0, 32, 1280, 960}, 1280, 1024);
    // And back to the window it was.
    pattern.Xdotool(std::string("key ") + key);
    EXPECT_EQ(AwaitGeometry(pattern.x, pattern.window, windowed), windowed);
    ExpectWholePicture(pattern.x, pattern.window, {0, 0, 960, 720}, 960, 720);
  }
  pattern.Close();
  EXPECT_EQ(pattern.program().WaitExit(kPatient), 0);
}

TEST(DesktopWindow, StartsInFullScreenWhenAskedAndF11LeavesItForTheDefaultWindow) {
  GameInWindow game;
  ASSERT_TRUE(game.Start({"--window", "--fullscreen"}));
  EXPECT_EQ(AwaitGeometry(game.x, game.window, {0, 0, 1280, 1024}), (Geometry{0, 0, 1280, 1024}));
  // F11 is the host's own key: the title screen stays, in a window centred on the screen.
  game.Xdotool("key F11");
  EXPECT_EQ(AwaitGeometry(game.x, game.window, {160, 152, 960, 720}),
            (Geometry{160, 152, 960, 720}));
  EXPECT_EQ(TitleMismatches(game.x, game.window, game.shot), 0);
  game.Close();
  EXPECT_EQ(game.program().WaitExit(kPatient), 0) << game.program().Errors();
}

// The menu entry's StartupWMClass, read from the entry the build installs.
std::string StartupWmClass() {
  std::ifstream entry(ZAP_BINARY_DIR "/desktop/org.example.zaphive.desktop");
  for (std::string line; std::getline(entry, line);) {
    if (line.starts_with("StartupWMClass=")) return line.substr(line.find('=') + 1);
  }
  return "";
}

// Desktops tie a window to its menu entry by the window's class: both halves of WM_CLASS are the
// entry's StartupWMClass, which is the entry's own id.
TEST(DesktopWindow, TheWindowsClassIsTheMenuEntrysStartupWmClass) {
  const std::string wm_class = StartupWmClass();
  EXPECT_EQ(wm_class, "org.example.zaphive");
  GameInWindow game;
  ASSERT_TRUE(game.Start());
  const std::string said = game.x.Run("xprop -id " + game.window + " WM_CLASS");
  EXPECT_EQ(said, "WM_CLASS(STRING) = \"" + wm_class + "\", \"" + wm_class + "\"\n");
  game.Close();
  EXPECT_EQ(game.program().WaitExit(kPatient), 0) << game.program().Errors();
}

struct LostCase {
  const char* name;
  bool game;  // the zaphive program at its title, else the pattern program
  int signal;
};
void PrintTo(const LostCase& c, std::ostream* os) {
  *os << c.name;
}

class LostDisplay : public testing::TestWithParam<LostCase> {};

TEST_P(LostDisplay, EndsWithItsOwnStatusAndOneLine) {
  const LostCase& c = GetParam();
  GameInWindow shown(c.game ? kZaphive : kPattern);
  ASSERT_TRUE(shown.Start());
  ASSERT_EQ(kill(shown.x.Pid(), c.signal), 0);
  EXPECT_EQ(shown.program().WaitExit(kPatient), 3);
  EXPECT_EQ(shown.program().Errors(), "zaphive: the connection to the display was lost\n");
  if (c.game) {
    EXPECT_FALSE(fs::exists(shown.folder.In("BEEHIGH.SCR")));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, LostDisplay,
                         testing::Values(LostCase{"ServerKilled", false, SIGKILL},
                                         LostCase{"ServerTerminated", false, SIGTERM},
                                         LostCase{"ServerKilledUnderTheTitle", true, SIGKILL}),
                         [](const testing::TestParamInfo<LostCase>& info) {
                           return info.param.name;
                         });

struct SoundCase {
  const char* name;
  bool server;  // a sound server's socket in XDG_RUNTIME_DIR (one that does not answer)
  bool nosound;
  bool line;  // the one line saying the game plays without sound
};
void PrintTo(const SoundCase& c, std::ostream* os) {
  *os << c.name;
}

class NoSoundCard : public testing::TestWithParam<SoundCase> {};

TEST_P(NoSoundCard, NoLibraryNoiseAndOneLineOnlyWhenADeviceWasExpected) {
  const SoundCase& c = GetParam();
  if (fs::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound card";
  TempDir dir, runtime;
  if (c.server) std::ofstream(runtime.Path() + "/pipewire-0") << "";
  XServer x;
  ASSERT_TRUE(x.Ok());
  std::vector<std::string> argv = {kZaphive};
  if (c.nosound) argv.push_back("--nosound");
  // No pictures: the program ends at once with its fatal report, after the speaker started.
  Program zaphive(&x, argv, dir.Path(),
                  {"SDL_AUDIODRIVER=", "PULSE_SERVER=", "XDG_RUNTIME_DIR=" + runtime.Path()});
  EXPECT_EQ(zaphive.WaitExit(kPatient), 53);
  std::istringstream errors(zaphive.Errors());
  std::vector<std::string> others;
  for (std::string line; std::getline(errors, line);) {
    if (line.find("File not found") == std::string::npos) others.push_back(line);
  }
  if (c.line) {
    ASSERT_EQ(others.size(), 1u) << zaphive.Errors();
    EXPECT_TRUE(others[0].starts_with("zaphive: playing without sound: ")) << others[0];
  } else {
    EXPECT_TRUE(others.empty()) << zaphive.Errors();
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, NoSoundCard,
                         testing::Values(SoundCase{"NothingExpected", false, false, false},
                                         SoundCase{"AServerThatDoesNotAnswer", true, false, true},
                                         SoundCase{"NoSoundAsked", true, true, false}),
                         [](const testing::TestParamInfo<SoundCase>& info) {
                           return info.param.name;
                         });

TEST(DesktopWindow, AResizeStormStaysWithinTheLargestDisplayAndBoundedMemory) {
  // Under AddressSanitizer freed blocks wait in its quarantine, 256 MB of them by default,
  // which would be counted here as the program's own; a small one keeps its checks.
  PatternInWindow pattern;
  ASSERT_TRUE(pattern.Start({}, {"ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=4"}));
  ExpectWholePicture(pattern.x, pattern.window, {0, 0, 960, 720}, 960, 720);
  const long start = ResidentKb(pattern.program().Pid());
  ASSERT_GT(start, 0);
  // The resident memory is sampled all through the storm, not only between its requests.
  std::atomic<long> peak{start};
  std::atomic<bool> storming{true};
  std::thread sampler([&] {
    while (storming.load()) {
      peak.store(std::max(peak.load(), ResidentKb(pattern.program().Pid())));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const char* const sizes[] = {"16384 12288", "300 200",  "16384 12288", "4000 3000", "1 1",
                               "8192 100",    "100 8192", "16384 12288", "2560 1920", "640 480"};
  for (int round = 0; round < 5; ++round) {
    for (const char* size : sizes) {
      pattern.Xdotool("windowsize " + pattern.window + " " + size);
      // A bare X server grants any size at once; the program takes it back within the bound.
      Geometry g;
      const auto deadline = Clock::now() + Seconds(20);
      do {
        g = WindowGeometry(pattern.x, pattern.window);
      } while ((g.w > 1280 || g.h > 1024) && Clock::now() < deadline);
      EXPECT_LE(g.w, 1280) << size;
      EXPECT_LE(g.h, 1024) << size;
    }
  }
  // And a burst with no pause between the requests.
  std::string burst = "xdotool";
  for (int i = 0; i < 20; ++i) {
    burst += " windowsize " + pattern.window + (i % 2 ? " 16384 12288" : " 500 400");
  }
  pattern.x.Run(burst);
  storming.store(false);
  sampler.join();
  pattern.Xdotool("windowsize " + pattern.window + " 16384 12288");
  EXPECT_EQ(AwaitGeometry(pattern.x, pattern.window, {0, 0, 1280, 1024}).w, 1280);
  // It still shows the picture whole at the largest size.
  pattern.Xdotool("windowmove " + pattern.window + " 0 0");
  EXPECT_EQ(AwaitGeometry(pattern.x, pattern.window, {0, 0, 1280, 1024}),
            (Geometry{0, 0, 1280, 1024}));
  ExpectWholePicture(pattern.x, pattern.window, {0, 32, 1280, 960}, 1280, 1024);
  const long end = ResidentKb(pattern.program().Pid());
  std::printf("resident memory: start %ld kB, peak %ld kB, end %ld kB\n", start, peak.load(), end);
  EXPECT_LE(peak.load() - start, 64 * 1024);
  EXPECT_LE(end - start, 64 * 1024);
  pattern.Close();
  EXPECT_EQ(pattern.program().WaitExit(kPatient), 0);
}

}  // namespace
