// The settings file as the real program keeps it: full screen, the volume and the window's size
// chosen while playing come back at the next start; a damaged line is warned about once and
// ignored; a place where nothing can be kept never stops the game; an option wins for its run
// and changes nothing kept. A hostile file never holds the game back and is never written; a
// change is written into the file's own bytes, read again at the end, so two games and an
// editor lose nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/window/game_in_window.h"

namespace {

namespace fs = std::filesystem;

const Geometry kFullScreen = {0, 0, 1280, 1024};

std::string Text(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

// The program at its title with these settings and options; the player's keys, then the close.
struct Outcome {
  int status = -1;
  std::string errors;
  Geometry first;  // the window as it opened
};
// `settled`: the window's place once the keys have done what they ask.
Outcome PlayAndClose(const std::string& config_home, const std::vector<std::string>& options,
                     const std::vector<std::string>& keys, const Geometry& settled = {},
                     const std::string& resize = "") {
  GameInWindow game;
  Outcome run;
  if (testing::AssertionResult shown = game.Start(options, {"XDG_CONFIG_HOME=" + config_home});
      !shown) {
    run.errors = shown.message();
    return run;
  }
  run.first = WindowGeometry(game.x, game.window);
  for (const std::string& key : keys) game.Xdotool("key " + key);
  if (settled.w > 0) AwaitGeometry(game.x, game.window, settled);
  if (!resize.empty()) game.Xdotool("windowsize --sync " + game.window + " " + resize);
  game.Close();
  run.status = game.program().WaitExit(kPatient);
  run.errors = game.program().Errors();
  return run;
}

TEST(SettingsWindow, WhatThePlayerChoseWhilePlayingComesBackAtTheNextStart) {
  const SettingsFolder config;
  const std::string file = config.File();
  // The first start makes the file; Ctrl+minus twice and F11 change the game and are kept.
  Outcome first =
      PlayAndClose(config.dir.Path(), {}, {"ctrl+minus", "ctrl+minus", "F11"}, kFullScreen);
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.errors, "");
  EXPECT_EQ(first.first, (Geometry{160, 152, 960, 720}));
  const std::string kept = Text(file);
  EXPECT_NE(kept.find("\nfullscreen = yes\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\nvolume = 80\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\nwindow_size = auto\n"), std::string::npos) << kept;

  // It starts in full screen; leaving it, and a window made smaller, are kept too.
  Outcome second = PlayAndClose(config.dir.Path(), {}, {"F11"}, {160, 152, 960, 720}, "640 480");
  ASSERT_EQ(second.status, 0) << second.errors;
  EXPECT_EQ(second.first, kFullScreen);
  const std::string again = Text(file);
  EXPECT_NE(again.find("\nfullscreen = no\n"), std::string::npos) << again;
  EXPECT_NE(again.find("\nvolume = 80\n"), std::string::npos) << again;
  EXPECT_NE(again.find("\nwindow_size = 640x480\n"), std::string::npos) << again;

  Outcome third = PlayAndClose(config.dir.Path(), {}, {});
  ASSERT_EQ(third.status, 0) << third.errors;
  EXPECT_EQ(third.first.w, 640);
  EXPECT_EQ(third.first.h, 480);
  EXPECT_EQ(Text(file), again) << "nothing changed, nothing written";
}

TEST(SettingsWindow, ADamagedLineIsWarnedAboutOnceAndTheRestStands) {
  const SettingsFolder config;
  const std::string file = config.File();
  const std::string text = "volume = loud\nfullscreen = yes\n";
  ASSERT_TRUE(config.Write(text));
  Outcome run = PlayAndClose(config.dir.Path(), {}, {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors,
            "zaphive: " + file + ":1: ignored: 'volume' takes a whole number from 0 to 100\n");
  EXPECT_EQ(run.first, kFullScreen);
  EXPECT_EQ(Text(file), text) << "the player's line is theirs to mend";
}

TEST(SettingsWindow, APlaceWhereNothingCanBeKeptNeverStopsTheGame) {
  // /proc takes no folder, whoever asks; the game plays and says once why nothing was kept.
  Outcome run = PlayAndClose("/proc", {}, {"ctrl+minus"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.first, (Geometry{160, 152, 960, 720}));
  EXPECT_TRUE(run.errors.starts_with("zaphive: settings not kept: cannot make /proc/zaphive"))
      << run.errors;
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  // A folder not there yet is made.
  TempDir config;
  const std::string deep = config.In("not/there/yet");
  Outcome made = PlayAndClose(deep, {}, {});
  EXPECT_EQ(made.status, 0) << made.errors;
  EXPECT_EQ(made.errors, "");
  EXPECT_TRUE(fs::exists(deep + "/zaphive/zaphive.conf"));
}

TEST(SettingsWindow, AnOptionWinsForItsRunAndLeavesTheFileAsItWas) {
  const SettingsFolder config;
  const std::string text = "fullscreen = yes\nvolume = 30\n";
  ASSERT_TRUE(config.Write(text));
  Outcome run = PlayAndClose(config.dir.Path(), {"--window", "--volume", "90"}, {});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.first, (Geometry{160, 152, 960, 720}));
  EXPECT_EQ(Text(config.File()), text);
}

// A settings file that is no regular file, too long or read-only: the window opens as soon as
// ever, with one line that says so, and the player's change is not written into it.
TEST(SettingsWindow, AHostileOrReadOnlyFileNeverHoldsTheGameBackAndIsNeverWritten) {
  const std::string kLeft = "; playing with the defaults, and it is left as it is\n";
  const struct {
    std::string name;
    std::function<bool(const std::string& path)> make;
    std::string errors;  // after "zaphive: PATH"
  } cases[] = {
      {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; },
       ": cannot read it (it is not a regular file)" + kLeft},
      {"link to /dev/zero",
       [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; },
       ": cannot read it (it is not a regular file)" + kLeft},
      {"3 GB",
       [](const std::string& p) {
         return WriteFileBytes(p, Bytes("volume = 50\n")) && truncate(p.c_str(), 3LL << 30) == 0;
       },
       ": longer than 64 KiB: only the settings in its first 64 KiB are read, and it is left as "
       "it is\n"},
      {"read-only",
       [](const std::string& p) {
         return WriteFileBytes(p, Bytes("volume = 50\n")) && chmod(p.c_str(), 0444) == 0;
       },
       ": it is read-only for this user\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsFolder config;
    const std::string file = config.File();
    fs::create_directories(config.dir.In("zaphive"));
    ASSERT_TRUE(c.make(file));
    const fs::file_type type = fs::symlink_status(file).type();
    const std::uintmax_t size = type == fs::file_type::regular ? fs::file_size(file) : 0;
    Outcome run = PlayAndClose(config.dir.Path(), {}, {"ctrl+minus"});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string wanted = c.name == "read-only"
                                   ? "zaphive: settings not kept: cannot write " + file + c.errors
                                   : "zaphive: " + file + c.errors;
    EXPECT_EQ(run.errors, wanted);
    EXPECT_EQ(fs::symlink_status(file).type(), type);
    if (size > 0) {
      EXPECT_EQ(fs::file_size(file), size);
      std::string head(12, '\0');
      std::ifstream(file, std::ios::binary).read(head.data(), 12);
      EXPECT_EQ(head, "volume = 50\n");
    }
    EXPECT_EQ(EntryNames(config.dir.In("zaphive")), std::vector<std::string>{"zaphive.conf"});
  }
}

TEST(SettingsWindow, AChangeKeepsEveryOtherByteAndAHostileLineIsShownEscaped) {
  const SettingsFolder config;
  const std::string text =
      "\xEF\xBB\xBF# mine\r\n"
      "volume = 50\r\n"
      "\x1b[2J\x1b]0;PWNED\x07 = 1\r\n"
      "scaling = sharp\r\n";
  ASSERT_TRUE(config.Write(text));
  Outcome run = PlayAndClose(config.dir.Path(), {}, {"ctrl+plus"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "zaphive: " + config.File() +
                            ":3: ignored: '\\x1B[2J\\x1B]0;PWNED\\x07' is not a setting\n");
  EXPECT_EQ(Text(config.File()),
            "\xEF\xBB\xBF# mine\r\n"
            "volume = 60\r\n"
            "\x1b[2J\x1b]0;PWNED\x07 = 1\r\n"
            "scaling = sharp\r\n");
}

// Two games on one settings file, and an editor changing it while they play: each keeps only
// what its player changed.
TEST(SettingsWindow, TwoGamesAndAnEditorMeanwhileLoseNothing) {
  const SettingsFolder config;
  ASSERT_TRUE(config.Write("volume = 100\nscaling = sharp\n"));
  const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config.dir.Path()};
  GameInWindow first, second;
  ASSERT_TRUE(first.Start({}, env));
  ASSERT_TRUE(second.Start({}, env));
  ASSERT_TRUE(config.Write("volume = 100\nscaling = smooth\n"));
  second.Xdotool("key ctrl+minus");
  second.Close();
  ASSERT_EQ(second.program().WaitExit(kPatient), 0) << second.program().Errors();
  EXPECT_EQ(Text(config.File()), "volume = 90\nscaling = smooth\n");
  first.Xdotool("key F11");
  AwaitGeometry(first.x, first.window, kFullScreen);
  first.Close();
  ASSERT_EQ(first.program().WaitExit(kPatient), 0) << first.program().Errors();
  EXPECT_EQ(first.program().Errors(), "");
  EXPECT_EQ(Text(config.File()),
            "volume = 90\nscaling = smooth\n"
            "# Full screen (yes) or a window (no). Alt+Enter or F11 switches.\nfullscreen = yes\n");
}

}  // namespace
