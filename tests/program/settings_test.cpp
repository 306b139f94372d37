// The settings file: its place, what a damaged line gets, what is written back and what is
// never overwritten; and the settings meeting the command line.
#include "program/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "program/run_settings.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Copies byte for byte, so carriage returns, a byte order mark or a missing last line end still
// count when a test compares the file with a literal.
std::string Text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The settings folder holding the file alone: a temporary file left behind shows beside it.
const std::vector<std::string> kJustTheFile = {"zaphive.conf"};

// SettingsPath gets the values of the two variables as arguments, so these cases run without
// touching the real environment. The first argument counts only when it is an absolute path; null,
// empty and relative ones all lead to .config under the home folder.
TEST(SettingsPath, FollowsXdgConfigHomeAndFallsBackOnTheHomeFolder) {
  EXPECT_EQ(SettingsPath("/c", "/h"), "/c/zaphive/zaphive.conf");
  EXPECT_EQ(SettingsPath(nullptr, "/h"), "/h/.config/zaphive/zaphive.conf");
  EXPECT_EQ(SettingsPath("", "/h"), "/h/.config/zaphive/zaphive.conf");
  // A relative XDG_CONFIG_HOME is to be ignored.
  EXPECT_EQ(SettingsPath("rel", "/h"), "/h/.config/zaphive/zaphive.conf");
}

// Not even the folder exists here. A missing file is told apart from an unreadable one: it gives
// no warning, and KeepSettings may still create it later.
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
  // Between them the lines try an indented name, a section heading that is skipped, a capital in a
  // value, a comment after a value and a CRLF end. Volume stands here twice, so 35 from the last
  // line has to replace the earlier 40.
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
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  // Starts from the defaults and sets what the text names. Comparing the whole struct then also
  // catches a setting that was changed by mistake.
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
  // Comparing the whole list checks the order and the line numbers, which count from 1, and also
  // that the good lines caused no warning.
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
  // An empty result does not prove that something was written. For a file that could not be read
  // at the start, KeepSettings does nothing and reports nothing, as the warning was already given
  // at reading.
  EXPECT_EQ(KeepSettings(file, changed), "");
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(EntryNames(dir.Path()), kJustTheFile);
}

TEST(Settings, AMissingFileIsMadeWholeWithItsFolderAndAComment) {
  TempDir dir;
  const std::string path = dir.In("config/zaphive/zaphive.conf");
  std::vector<std::string> warnings;
  const SettingsFile file = ReadSettings(path, &warnings);
  // Only the volume differs from the defaults, yet the new file has to name every setting, as the
  // loop over SettingKeys checks.
  Settings kept = file.settings;
  kept.volume = 70;
  ASSERT_EQ(KeepSettings(file, kept), "");
  const std::string text = Text(ReadFileBytes(path));
  EXPECT_TRUE(text.starts_with("# ZAPHIVE's settings")) << text;
  for (const std::string& key : SettingKeys()) {
    // The line break before the key makes it match only at the start of a line, so a key mentioned
    // inside a comment does not count.
    EXPECT_NE(text.find("\n" + key + " = "), std::string::npos) << key;
  }
  // Read back, it is what was kept, without a word.
  const SettingsFile again = ReadSettings(path, &warnings);
  // The same vector served both reads, so this covers the first read of the missing file as well
  // as the second one.
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(again.settings, kept);
}

TEST(Settings, KeepingChangesOnlyTheLinesOfWhatChangedAndAddsWhatIsMissing) {
  TempDir dir;
  const std::string path = dir.In("zaphive.conf");
  // The volume has a comment after its value, "oops" is a damaged line, fullscreen will not change
  // and window_size is missing. Each takes a different path through KeepSettings.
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
  // Width and height are two fields but one setting in the file, so both changes together give the
  // single line window_size = 1024x768.
  kept.window_w = 1024;
  kept.window_h = 768;
  ASSERT_EQ(KeepSettings(file, kept), "");
  // The volume's line is replaced whole, so its comment "quiet at night" goes with the old value.
  // The damaged line and the unchanged one stay where they were, and the missing setting is added
  // at the end under its own explanation.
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

// Putting a new file in place under the link's own name would turn the link into a plain file and
// leave the real one old. The test therefore checks both that the link is still a link and that
// its target has the new volume.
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
  // Only the soft limit is lowered. The hard limit is copied unchanged, so the old soft limit can
  // be set again without special rights.
  struct rlimit small = old_limit;
  small.rlim_cur = 8;
  // Going over the size limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with an error instead, and KeepSettings can report it. The new text
  // "volume = 90" with its line end is 12 bytes, 4 more than allowed.
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string problem = KeepSettings(file, kept);
  // The limit holds for the whole process, so it is lifted before any check can write output. It
  // goes back before the signal handler does; otherwise a write in between could still end the
  // process.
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
  // A path that leads through a plain file reads as a missing file, without a warning. The trouble
  // shows only when the folder has to be made.
  EXPECT_TRUE(warnings.empty());
  // The settings are passed back unchanged, and KeepSettings still tries to write because there is
  // no file yet. With an existing file, unchanged settings write nothing.
  const std::string problem = KeepSettings(file, file.settings);
  EXPECT_NE(problem.find("cannot make"), std::string::npos) << problem;
  EXPECT_EQ(Text(ReadFileBytes(dir.In("config"))), "not a folder");
}

// What a hostile settings file can be: read in a child with a deadline, so a file that would
// block fails the test instead of hanging it.
struct HostileCase {
  std::string name;
  // Sets up the case at the path and returns false if that fails, which stops the test before
  // anything is read.
  std::function<bool(const std::string& path)> make;
  std::string warning;  // after "PATH: "
  // The default of 100 where nothing can be read, otherwise the value from the part of the file
  // that was read.
  int volume;           // what the file gives
};

// Opening a fifo for reading normally waits for a writer, and /dev/zero never ends, so
// ReadSettings has to find out what the path is before it reads from it.
TEST(Settings, AFileThatIsNoRegularFileOrTooLongIsReadWithoutWaitingAndNeverWritten) {
  const std::string kDefaults = "; playing with the defaults, and it is left as it is";
  const HostileCase cases[] = {
      {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; },
       "cannot read it (it is not a regular file)" + kDefaults, 100},
      {"link to /dev/zero",
       [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; },
       "cannot read it (it is not a regular file)" + kDefaults, 100},
      {"folder", [](const std::string& p) { return fs::create_directory(p); },
       "cannot read it (it is not a regular file)" + kDefaults, 100},
      // 3 GB that take no room: only the first 64 KiB are read.
      {"3 GB",
       [](const std::string& p) {
         // Extending with truncate fills the rest with zero bytes and no line end, so everything
         // after the first line is one line cut by the bound, and it gets no warning of its own.
         // The LL matters: 3 shifted by 30 does not fit a 32-bit int.
         return WriteFileBytes(p, Bytes("volume = 30\n")) && truncate(p.c_str(), 3LL << 30) == 0;
       },
       "longer than 64 KiB: only the settings in its first 64 KiB are read, and it is left as it "
       "is",
       30},
      // The line cut by the bound is not read: its setting is not half there.
      {"the bound in a line",
       [](const std::string& p) {
         // The first line is 12 bytes, so with limit - 14 signs the head is 2 bytes short of the
         // limit. The line break takes one and the "v" of "volume = 50" the last. The bound thus
         // falls inside that line, and neither a value of 50 nor a warning about "v" may come of
         // it.
         const std::string head = "volume = 40\n" + std::string(kSettingsFileLimit - 14, '#');
         return WriteFileBytes(p, Bytes(head + "\nvolume = 50\n"));
       },
       "longer than 64 KiB: only the settings in its first 64 KiB are read, and it is left as it "
       "is",
       40},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.In("zaphive.conf");
    ASSERT_TRUE(c.make(path));
    // symlink_status looks at the link itself, so the link to /dev/zero counts as a link and its
    // size is never asked for. A size of 0 marks the cases without one to compare.
    const auto before = fs::symlink_status(path);
    const std::uintmax_t size = fs::is_regular_file(before) ? fs::file_size(path) : 0;
    const ChildResult run = RunInChild([&] {
      std::vector<std::string> warnings;
      const SettingsFile file = ReadSettings(path, &warnings);
      Settings changed = file.settings;
      changed.volume = 10;
      // The child's variables are out of the parent's reach, so the results travel as text: the
      // volume, what KeepSettings returned, the readable flag, then the warnings. The file that is
      // too long also counts as not readable, although its first settings were taken.
      std::printf("%d|%s|%s|", file.settings.volume, KeepSettings(file, changed).c_str(),
                  file.readable ? "readable" : "not written");
      for (const std::string& warning : warnings) std::printf("%s\n", warning.c_str());
      return 0;
    });
    ASSERT_EQ(run.Ending(), "0") << run.err;
    // Nothing stands between the first two bars because KeepSettings returns an empty string here.
    // The exact match also allows just one warning.
    EXPECT_EQ(run.out,
              std::to_string(c.volume) + "||not written|" + path + ": " + c.warning + "\n");
    EXPECT_EQ(fs::symlink_status(path).type(), before.type());
    if (size > 0) {
      EXPECT_EQ(fs::file_size(path), size);
    }
    EXPECT_EQ(EntryNames(dir.Path()), kJustTheFile);
  }
}

TEST(Settings, ManyDamagedLinesAreReadOnceAndTheFirstTenTold) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "x\n";
  text += "volume = 20\n";
  std::vector<std::string> warnings;
  const SettingsFile file = ParseSettings("f", text, &warnings);
  // Ten warnings for single lines and one that counts the rest: 30000 - 10 = 29990. The cap is on
  // the warnings alone, as the volume on the very last line is still read.
  ASSERT_EQ(warnings.size(), 11u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(warnings[i],
              "f:" + std::to_string(i + 1) + ": ignored: not a 'setting = value' line");
  }
  EXPECT_EQ(warnings[10], "f: 29990 more damaged lines ignored");
  EXPECT_EQ(file.settings.volume, 20);
  // The damaged lines are held too: 30000 of them and the volume's line.
  EXPECT_EQ(file.lines.size(), 30001u);
}

TEST(Settings, WhatTheFileSaysIsShownWithItsControlsEscaped) {
  // The second literal is split because a hex escape takes in every hex digit after it, so
  // "\x9b31m" in one piece would be read as one oversized character. In the first line the
  // semicolon has no space before it and stays part of the name.
  const std::string text =
      "\x1b[2J\x1b]0;PWNED\x07 = 1\n"  // clears the terminal and retitles it, shown raw
      "volume = \xc2\x9b"
      "31m\n"                      // a C1 control in UTF-8
      "b\xe9l\xe9 = 1\n"           // Latin-1, no UTF-8
      "b\xc3\xa9l\xc3\xa9 = 1\n";  // UTF-8 stays as it is
  std::vector<std::string> warnings;
  // The name of the file is shown in the warnings too, so it carries a control character of its
  // own, 0x7F, which must come out escaped.
  ParseSettings("conf\x7f", text, &warnings);
  const std::vector<std::string> wanted = {
      "conf\\x7F:1: ignored: '\\x1B[2J\\x1B]0;PWNED\\x07' is not a setting",
      "conf\\x7F:2: ignored: 'volume' takes a whole number from 0 to 100",
      "conf\\x7F:3: ignored: 'b\\xE9l\\xE9' is not a setting",
      "conf\\x7F:4: ignored: 'b\xc3\xa9l\xc3\xa9' is not a setting",
  };
  EXPECT_EQ(warnings, wanted);
}

TEST(Settings, KeepingTouchesOnlyTheChangedLinesInTheFilesOwnBytes) {
  const struct {
    std::string name, before;
    // A plain function pointer is enough, as the lambdas capture nothing. Each gets a copy of the
    // settings as read and returns it changed, so the file's own settings stay the base for the
    // comparison.
    Settings (*change)(Settings);
    std::string after;
  } cases[] = {
      {"CRLF and a byte order mark", "\xEF\xBB\xBFvolume = 50\r\n# mine\r\nscaling = sharp\r\n",
       [](Settings s) {
         // The volume has a line to replace, while fullscreen has none and is added. The added
         // lines must end in CRLF like the rest, and the byte order mark must neither hide the
         // volume's name nor get lost.
         s.volume = 60;
         s.fullscreen = true;
         return s;
       },
       "\xEF\xBB\xBFvolume = 60\r\n# mine\r\nscaling = sharp\r\n"
       "# Full screen (yes) or a window (no). Alt+Enter or F11 switches.\r\nfullscreen = yes\r\n"},
      {"no end to the last line", "# mine\nvolume = 50",
       [](Settings s) {
         // The last line has to be given its missing end first, or the added comment would run on
         // behind "volume = 50".
         s.fullscreen = true;
         return s;
       },
       "# mine\nvolume = 50\n"
       "# Full screen (yes) or a window (no). Alt+Enter or F11 switches.\nfullscreen = yes\n"},
      // The line that came last wins at reading: the new value goes there, even over a damaged
      // one, and the earlier line stays.
      {"the last line of a setting", "volume = 30\r\nvolume = loud\r\nvolume: 40 ; old\n",
       [](Settings s) {
         // Each line keeps its own kind of end: the first two stay CRLF, while the replaced one
         // had a bare line feed and gets one again.
         s.volume = 70;
         return s;
       },
       "volume = 30\r\nvolume = loud\r\nvolume = 70\n"},
      {"a damaged last line", "volume = 30\nvolume = loud\n# end",
       [](Settings s) {
         // Nothing is added at the end here, so "# end" stays without a line end.
         s.volume = 70;
         return s;
       },
       "volume = 30\nvolume = 70\n# end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.In("zaphive.conf");
    ASSERT_TRUE(WriteFileBytes(path, Bytes(c.before)));
    std::vector<std::string> warnings;
    // The warnings are not checked, since some of the cases hold damaged lines on purpose.
    const SettingsFile file = ReadSettings(path, &warnings);
    ASSERT_EQ(KeepSettings(file, c.change(file.settings)), "");
    EXPECT_EQ(Text(ReadFileBytes(path)), c.after);
  }
}

TEST(Settings, WhatWasWrittenIntoTheFileMeanwhileStaysButForTheSameSetting) {
  TempDir dir;
  const std::string path = dir.In("zaphive.conf");
  ASSERT_TRUE(WriteFileBytes(path, Bytes("volume = 100\nscaling = sharp\n")));
  std::vector<std::string> warnings;
  // Two games start with the same file.
  const SettingsFile first = ReadSettings(path, &warnings);
  // Both games now remember volume 100 and sharp scaling. What each one changes is judged against
  // this memory, not against the file as it is later.
  const SettingsFile second = ReadSettings(path, &warnings);
  // An editor makes the scaling smooth while they play.
  ASSERT_TRUE(WriteFileBytes(path, Bytes("volume = 100\nscaling = smooth\n# edited\n")));
  Settings quieter = second.settings;
  quieter.volume = 90;
  // The second game still remembers sharp scaling, yet smooth stays in the file. KeepSettings
  // therefore has to read the file again and put in only the volume, which went from 100 to 90.
  ASSERT_EQ(KeepSettings(second, quieter), "");
  EXPECT_EQ(Text(ReadFileBytes(path)), "volume = 90\nscaling = smooth\n# edited\n");
  Settings full = first.settings;
  // The first game still remembers volume 100 while the file now says 90. It did not change the
  // volume itself, so the 90 must survive.
  full.fullscreen = true;
  ASSERT_EQ(KeepSettings(first, full), "");
  EXPECT_EQ(Text(ReadFileBytes(path)),
            "volume = 90\nscaling = smooth\n# edited\n"
            "# Full screen (yes) or a window (no). Alt+Enter or F11 switches.\nfullscreen = yes\n");
  // A race on the same setting: the last game to end keeps its own.
  Settings loud = first.settings;
  // Now the first game has changed the volume too, from 100 to 20, so its value replaces the 90
  // the other game wrote.
  loud.volume = 20;
  ASSERT_EQ(KeepSettings(first, loud), "");
  EXPECT_NE(Text(ReadFileBytes(path)).find("volume = 20\nscaling = smooth\n"), std::string::npos);
  EXPECT_EQ(EntryNames(dir.Path()), kJustTheFile);
}

TEST(Settings, AFileThatBecameUnreadableMeanwhileIsLeftAsItIs) {
  TempDir dir;
  const std::string path = dir.In("zaphive.conf");
  ASSERT_TRUE(WriteFileBytes(path, Bytes("volume = 100\n")));
  std::vector<std::string> warnings;
  const SettingsFile file = ReadSettings(path, &warnings);
  fs::remove(path);
  // The file was readable when the settings were read, so the refusal can only come from the new
  // look that KeepSettings takes before it writes.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  Settings quieter = file.settings;
  quieter.volume = 90;
  // Done in a child because opening a fifo could wait forever. Unlike a file that was unreadable
  // from the start, this one gives a message, as the player has had no warning yet.
  const ChildResult run = RunInChild([&] {
    std::printf("%s", KeepSettings(file, quieter).c_str());
    return 0;
  });
  EXPECT_EQ(run.Ending(), "0");
  EXPECT_EQ(run.out,
            path + " cannot be read again (it is not a regular file), and it is left as it is");
  EXPECT_TRUE(fs::is_fifo(path));
}

// Replacing a file by renaming another over it needs write permission on the folder only, so the
// file's own mode would not stop it. KeepSettings has to check the file itself and refuse.
TEST(Settings, AFileItsModeAndOwnerKeepFromThisUserIsNeverReplaced) {
  struct Case {
    std::string name;
    mode_t mode;
    bool someone_elses;  // owned by nobody: only root can set that up
  };
  std::vector<Case> cases = {{"read-only", 0444, false}, {"read-only, in a link", 0400, false}};
  // Mode 0644 lets only the owner write, and here that is someone else. Root could write to it all
  // the same, so the refusal has to go by the mode and owner, not by whether a write would
  // succeed.
  if (geteuid() == 0) cases.push_back({"another user's", 0644, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.In("zaphive.conf");
    ASSERT_TRUE(WriteFileBytes(path, Bytes("volume = 50\n")));
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    if (c.someone_elses) {
      ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    std::string named = path;
    // The case's name decides this: one that ends in "link" is read and kept through a symbolic
    // link to the protected file.
    if (c.name.ends_with("link")) {
      named = dir.In("link.conf");
      fs::create_symlink(path, named);
    }
    std::vector<std::string> warnings;
    const SettingsFile file = ReadSettings(named, &warnings);
    // Being read-only is no trouble for reading, so it is told only when there is something to
    // keep.
    EXPECT_TRUE(warnings.empty());
    Settings changed = file.settings;
    changed.volume = 60;
    // The message names the path the caller gave, so in the link's case it shows the link and not
    // its target.
    EXPECT_EQ(KeepSettings(file, changed),
              "cannot write " + named + ": it is read-only for this user");
    EXPECT_EQ(Text(ReadFileBytes(path)), "volume = 50\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, static_cast<fs::perms>(c.mode));
  }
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
  // Fills in only what the command line left open: 75 stays over the file's 40 and --window over
  // its full screen, while sound, smoothing and window size come from the file.
  ApplySettings(read, &line);
  EXPECT_FALSE(line.options.fullscreen);
  EXPECT_EQ(line.options.volume, 75);
  EXPECT_FALSE(line.options.sound) << "the file's, as the command line said nothing";
  EXPECT_TRUE(line.options.smooth);
  EXPECT_EQ(line.options.window_w, 800);
  // Nothing changed while playing: the file keeps what it had, not the options.
  EXPECT_EQ(SettingsAfterRun(read, SdlRunChanges{}), read);
  // Each value set here differs from the file's, and the volume of 30 also from the 75 of the
  // command line, so the result shows where it came from.
  SdlRunChanges changes;
  changes.window_opened = true;
  changes.volume = 30;
  changes.fullscreen = false;
  changes.window_w = 1000;
  changes.window_h = 750;
  // Starts from what the file said, so sound and smooth, which the run did not report as changed,
  // have to come through as they were.
  Settings kept = read;
  kept.volume = 30;
  kept.fullscreen = false;
  kept.window_w = 1000;
  kept.window_h = 750;
  EXPECT_EQ(SettingsAfterRun(read, changes), kept);
}

}  // namespace
