// The settings file: its place, what a damaged line gets, what is written back and what is
// never overwritten; and the settings meeting the command line.
#include "program/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program/run_settings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The settings folder holding the file alone: a temporary file left behind shows beside it.
const std::vector<std::string> kJustTheFile = {"zaphive.conf"};

TEST(SettingsPath, FollowsXdgConfigHomeAndFallsBackOnTheHomeFolder) {
  EXPECT_EQ(SettingsPath("/c", "/h"), "/c/zaphive/zaphive.conf");
  EXPECT_EQ(SettingsPath(nullptr, "/h"), "/h/.config/zaphive/zaphive.conf");
  EXPECT_EQ(SettingsPath("", "/h"), "/h/.config/zaphive/zaphive.conf");
  // A relative XDG_CONFIG_HOME is to be ignored.
  EXPECT_EQ(SettingsPath("rel", "/h"), "/h/.config/zaphive/zaphive.conf");
}

TEST(Settings, AMissingFileGivesTheDefaultsWithoutAWord) {
  TempDir dir;
  std::vector<std::string> warnings;
  const SettingsFile file = ReadSettings(dir.In("none/zaphive.conf"), &warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(file.exists);
  EXPECT_EQ(file.settings, Settings{});
}

TEST(Settings, ReadsEverySettingAndTheLastOfTwoWins) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.In("z.conf"), Bytes("# mine\n"
                                                     "fullscreen = yes\n"
                                                     "window_size = 1280x960\n"
                                                     "volume = 40\n"
                                                     // not more of the volume's value
                                                     "  pause_on_focus_loss = no\n"
                                                     "[ignored section]\n"
                                                     "pause_on_focus_loss = no\n"
                                                     "scaling = Smooth ; inline comment\n"
                                                     "sound = off\r\n"
                                                     "volume = 35\n")));
  std::vector<std::string> warnings;
  const SettingsFile file = ReadSettings(dir.In("z.conf"), &warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  Settings wanted;
  wanted.fullscreen = true;
  wanted.window_w = 1280;
  wanted.window_h = 960;
  wanted.volume = 35;
  wanted.pause_on_focus_loss = false;
  wanted.smooth = true;
  wanted.sound = false;
  EXPECT_EQ(file.settings, wanted);
}

TEST(Settings, EachDamagedLineGetsOneWarningWithItsLineAndIsIgnored) {
  TempDir dir;
  const std::string path = dir.In("z.conf");
  ASSERT_TRUE(WriteFileBytes(path, Bytes("volume = 30\n"                  // 1
                                         "volume = loud\n"                // 2
                                         "fullscreen\n"                   // 3
                                         "colour = blue\n"                // 4
                                         "window_size = 10x10\n"          // 5
                                         "scaling = sharp\n"              // 6
                                         "[unclosed\n"                    // 7
                                         "volume = 101\n"                 // 8
                                         "sound = perhaps\n"              // 9
                                         "fullscreen = yes\n" +           // 10
                                         std::string(300, 'x') +          // 11
                                         "\nwindow_size = 800x600\n")));  // 12
  std::vector<std::string> warnings;
  const SettingsFile file = ReadSettings(path, &warnings);
  const std::vector<std::string> wanted = {
      path + ":2: ignored: 'volume' takes a whole number from 0 to 100",
      path + ":3: ignored: not a 'setting = value' line",
      path + ":4: ignored: 'colour' is not a setting",
      path + ":5: ignored: 'window_size' takes WIDTHxHEIGHT (64 to 16384) or auto",
      path + ":7: ignored: not a 'setting = value' line",
      path + ":8: ignored: 'volume' takes a whole number from 0 to 100",
      path + ":9: ignored: 'sound' takes on or off",
      path + ":11: ignored: not a 'setting = value' line",
  };
  EXPECT_EQ(warnings, wanted);
  // What the good lines said stands.
  EXPECT_EQ(file.settings.volume, 30);
  EXPECT_TRUE(file.settings.fullscreen);
  EXPECT_EQ(file.settings.window_w, 800);
  EXPECT_TRUE(file.settings.sound);
}

TEST(Settings, AFileThatCannotBeReadGivesTheDefaultsAndIsNeverWritten) {
  TempDir dir;
  // A folder where the file should be: it cannot be read, whoever runs this.
  const std::string path = dir.In("zaphive.conf");
  fs::create_directory(path);
  std::vector<std::string> warnings;
  const SettingsFile file = ReadSettings(path, &warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(path + ": cannot read it"), std::string::npos) << warnings[0];
  EXPECT_EQ(file.settings, Settings{});
  Settings changed;
  changed.volume = 10;
  EXPECT_EQ(KeepSettings(file, changed), "");
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(EntryNames(dir.Path()), kJustTheFile);
}

TEST(Settings, AMissingFileIsMadeWholeWithItsFolderAndAComment) {
  TempDir dir;
  const std::string path = dir.In("config/zaphive/zaphive.conf");
  std::vector<std::string> warnings;
  const SettingsFile file = ReadSettings(path, &warnings);
  Settings kept = file.settings;
  kept.volume = 70;
  ASSERT_EQ(KeepSettings(file, kept), "");
  const std::string text = Text(ReadFileBytes(path));
  EXPECT_TRUE(text.starts_with("# ZAPHIVE's settings")) << text;
  for (const std::string& key : SettingKeys()) {
    EXPECT_NE(text.find("\n" + key + " = "), std::string::npos) << key;
  }
  // Read back, it is what was kept, without a word.
  const SettingsFile again = ReadSettings(path, &warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(again.settings, kept);
}

TEST(Settings, KeepingChangesOnlyTheLinesOfWhatChangedAndAddsWhatIsMissing) {
  TempDir dir;
  const std::string path = dir.In("zaphive.conf");
  const std::string original =
      "# the player's own words\n"
      "volume = 20   ; quiet at night\n"
      "oops\n"
      "fullscreen = no\n";
  ASSERT_TRUE(WriteFileBytes(path, Bytes(original)));
  std::vector<std::string> warnings;
  const SettingsFile file = ReadSettings(path, &warnings);
  EXPECT_EQ(warnings.size(), 1u);
  // Nothing changed: the file is left alone.
  ASSERT_EQ(KeepSettings(file, file.settings), "");
  EXPECT_EQ(Text(ReadFileBytes(path)), original);
  Settings kept = file.settings;
  kept.volume = 60;
  kept.window_w = 1024;
  kept.window_h = 768;
  ASSERT_EQ(KeepSettings(file, kept), "");
  EXPECT_EQ(Text(ReadFileBytes(path)),
            "# the player's own words\n"
            "volume = 60\n"
            "oops\n"
            "fullscreen = no\n"
            "# The window's size in pixels as WIDTHxHEIGHT, or auto for one that fits the "
            "desktop.\n"
            "window_size = 1024x768\n");
  EXPECT_EQ(EntryNames(dir.Path()), kJustTheFile) << "a temporary file was left";
}

TEST(Settings, ALinkToTheFileStaysALink) {
  TempDir dir;
  fs::create_directory(dir.In("dotfiles"));
  ASSERT_TRUE(WriteFileBytes(dir.In("dotfiles/zaphive.conf"), Bytes("volume = 50\n")));
  fs::create_directory(dir.In("config"));
  fs::create_symlink(dir.In("dotfiles/zaphive.conf"), dir.In("config/zaphive.conf"));
  std::vector<std::string> warnings;
  const SettingsFile file = ReadSettings(dir.In("config/zaphive.conf"), &warnings);
  Settings kept = file.settings;
  kept.volume = 80;
  ASSERT_EQ(KeepSettings(file, kept), "");
  EXPECT_TRUE(fs::is_symlink(dir.In("config/zaphive.conf")));
  EXPECT_EQ(Text(ReadFileBytes(dir.In("dotfiles/zaphive.conf"))), "volume = 80\n");
}

TEST(Settings, AFailedWriteLeavesTheFileAsItWasAndNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.In("zaphive.conf");
  const std::string original = "volume = 20\n";
  ASSERT_TRUE(WriteFileBytes(path, Bytes(original)));
  std::vector<std::string> warnings;
  const SettingsFile file = ReadSettings(path, &warnings);
  Settings kept = file.settings;
  kept.volume = 90;
  // No file may grow past 8 bytes for a moment: the new file cannot be written whole, whoever
  // runs this (root included).
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit small = old_limit;
  small.rlim_cur = 8;
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string problem = KeepSettings(file, kept);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_NE(problem.find("cannot write"), std::string::npos) << problem;
  EXPECT_EQ(Text(ReadFileBytes(path)), original);
  EXPECT_EQ(EntryNames(dir.Path()), kJustTheFile);
}

TEST(Settings, AFolderThatCannotBeMadeIsReportedAndNothingElseHappens) {
  TempDir dir;
  // A file where the folder should be.
  ASSERT_TRUE(WriteFileBytes(dir.In("config"), Bytes("not a folder")));
  std::vector<std::string> warnings;
  const SettingsFile file = ReadSettings(dir.In("config/zaphive/zaphive.conf"), &warnings);
  EXPECT_TRUE(warnings.empty());
  const std::string problem = KeepSettings(file, file.settings);
  EXPECT_NE(problem.find("cannot make"), std::string::npos) << problem;
  EXPECT_EQ(Text(ReadFileBytes(dir.In("config"))), "not a folder");
}

TEST(RunSettings, TheCommandLineWinsForItsRunAndOnlyThePlayersChangesAreKept) {
  Settings read;
  read.fullscreen = true;
  read.volume = 40;
  read.sound = false;
  read.smooth = true;
  read.window_w = 800;
  read.window_h = 600;
  CommandLine line = ParseCommandLine({"--window", "--volume", "75"});
  ApplySettings(read, &line);
  EXPECT_FALSE(line.options.fullscreen);
  EXPECT_EQ(line.options.volume, 75);
  EXPECT_FALSE(line.options.sound) << "the file's, as the command line said nothing";
  EXPECT_TRUE(line.options.smooth);
  EXPECT_EQ(line.options.window_w, 800);
  // Nothing changed while playing: the file keeps what it had, not the options.
  EXPECT_EQ(SettingsAfterRun(read, SdlRunChanges{}), read);
  SdlRunChanges changes;
  changes.window_opened = true;
  changes.volume = 30;
  changes.fullscreen = false;
  changes.window_w = 1000;
  changes.window_h = 750;
  Settings kept = read;
  kept.volume = 30;
  kept.fullscreen = false;
  kept.window_w = 1000;
  kept.window_h = 750;
  EXPECT_EQ(SettingsAfterRun(read, changes), kept);
}

}  // namespace
