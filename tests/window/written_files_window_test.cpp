// The real program in its window when what it writes meets a limit: a recording past the file
// size limit or on a full file system stops with one line naming the file and the cause while
// the game goes on to its end, which is then status 9; what was recorded plays back up to there,
// and a full disk leaves the old recording as it was. The audio library meeting the size limit at
// the start kills nothing either: the program ignores SIGXFSZ before anything else runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tests/window/game_window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Whether the program has ended, leaving its status to be collected.
bool Ended(const Program& program) {
  siginfo_t info{};
  return waitid(P_PID, program.Pid(), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == program.Pid();
}

// Waits until the program's standard error holds `text`, or the time runs out.
bool AwaitError(Program& program, const std::string& text, Seconds timeout = kPatient) {
  const auto deadline = Clock::now() + timeout;
  while (program.Errors().find(text) == std::string::npos) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// From the title to the program's end: a kill, the pointer wandering, a shot at the man, the
// name, and "n" until the program ends. `between` runs while the pointer wanders. The status.
int PlayToTheEnd(const XServer& x, Program& zaphive, const std::string& window,
                 const std::string& shot, const std::function<void()>& between) {
  x.Run("xdotool " + MoveToPixel(window, 97, 73) + " click 1");
  x.Run("xdotool key space");
  EXPECT_TRUE(AwaitText(x, window, shot, "Number of Bees killed  1"));
  for (int i = 0; i < 30; ++i) x.Run("xdotool " + MoveToPixel(window, 40 + 7 * i, 30 + 4 * i));
  between();
  x.Run("xdotool " + MoveToPixel(window, 165, 160) + " click 1");
  EXPECT_TRUE(AwaitText(x, window, shot, "You're DEAD")) << "the game did not go on";
  EXPECT_TRUE(AwaitText(x, window, shot, "YOU BEAT IT!"));
  x.Run("xdotool type --delay 30 Limit");
  x.Run("xdotool key Return");
  EXPECT_TRUE(AwaitText(x, window, shot, "Want to try again"));
  int status = -1;
  const auto deadline = Clock::now() + kPatient;
  while (status == -1 && Clock::now() < deadline) {
    x.Run("xdotool key n");
    status = zaphive.WaitExit(Seconds{2});
  }
  return status;
}

TEST(WrittenFilesInTheWindow, ARecordingPastTheSizeLimitKeepsTheGameUpToThereAndPlaysBack) {
  TempDir played;
  ASSERT_EQ(CopyPictures(played), 9);
  XServer x;
  ASSERT_TRUE(x.Ok());
  // 512 bytes: the first parts are in by then, and the limit comes in the first game.
  Program zaphive(
      &x, {"/usr/bin/prlimit", "--fsize=512", kZaphive, "--nosound", "--record", "game.zaprec"},
      played.Path());
  const std::string window = x.FindWindow("ZAPHIVE");
  ASSERT_FALSE(window.empty()) << zaphive.Errors();
  const std::string line =
      "zaphive: cannot write the recording game.zaprec: File too large; it holds the game up to "
      "here\n";
  const int status = PlayToTheEnd(x, zaphive, window, played.In("shot.png"), [&] {
    EXPECT_TRUE(AwaitError(zaphive, line)) << zaphive.Errors();
  });
  EXPECT_EQ(status, 9) << "a size limit must not kill the program: " << zaphive.Errors();
  // The settings, kept at the end, meet the same limit and say so on a line of their own.
  const std::string errors = zaphive.Errors();
  EXPECT_TRUE(errors.starts_with(line)) << errors;
  const std::string after = errors.substr(std::min(errors.size(), line.size()));
  EXPECT_TRUE(after.empty() || (after.starts_with("zaphive: settings not kept: ") &&
                                after.ends_with(": File too large\n") &&
                                std::count(after.begin(), after.end(), '\n') == 1))
      << errors;
  const std::vector<uint8_t> recording = ReadFileBytes(played.In("game.zaprec"));
  EXPECT_GT(recording.size(), 200u);
  EXPECT_LE(recording.size(), 512u);
  EXPECT_EQ(ReadFileBytes(played.In("BEEHIGH.SCR")).size(), 18u) << "the record is written";

  TempDir fresh;
  ASSERT_EQ(CopyPictures(fresh), 9);
  Program replay(nullptr, {kZaphive, "--replay", played.In("game.zaprec"), "--headless"},
                 fresh.Path(), {"DISPLAY="});
  EXPECT_EQ(replay.WaitExit(kPatient), 8);
  EXPECT_EQ(replay.Errors(),
            "zaphive: " + played.In("game.zaprec") + ": the recording ended before the game did\n");
  ASSERT_EQ(replay.Lines().size(), 1u);
  EXPECT_GT(std::atof(replay.Lines()[0].c_str() + 9), 1.0) << replay.Lines()[0];
}

// In a mount namespace of its own, a 64 KiB tmpfs with an old recording, filled up; the shell
// says what is left there once the program has ended.
TEST(WrittenFilesInTheWindow, ARecordingOnAFullFileSystemLeavesTheOldOneAndTheGameGoesOn) {
  TempDir played;
  ASSERT_EQ(CopyPictures(played), 9);
  fs::create_directory(played.In("small"));
  XServer x;
  ASSERT_TRUE(x.Ok());
  const std::string script =
      "mount -t tmpfs -o size=64k tmpfs small || exit 77; printf 'an old recording' > "
      "small/game.zaprec; head -c 1048576 /dev/zero > small/filler 2>/dev/null; \"$0\" \"$@\"; "
      "status=$?; echo \"left: $(cat small/game.zaprec) |\" $(ls -A small); exit $status";
  Program zaphive(&x,
                  {"/usr/bin/unshare", "-m", "/bin/sh", "-c", script, kZaphive, "--record",
                   "small/game.zaprec"},
                  played.Path());
  const std::string window = x.FindWindow("ZAPHIVE");
  if (window.empty() && zaphive.WaitExit(kPatient) == 77) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and a mount namespace)";
  }
  ASSERT_FALSE(window.empty()) << zaphive.Errors();
  const std::string line =
      "zaphive: cannot write the recording small/game.zaprec: No space left on device; the file "
      "is as it was\n";
  const int status = PlayToTheEnd(x, zaphive, window, played.In("shot.png"), [&] {
    EXPECT_TRUE(AwaitError(zaphive, line)) << zaphive.Errors();
  });
  EXPECT_EQ(status, 9) << zaphive.Errors();
  EXPECT_EQ(zaphive.Errors(), line);
  ASSERT_FALSE(zaphive.Lines().empty());
  EXPECT_EQ(zaphive.Lines().back(), "left: an old recording | filler game.zaprec");
}

TEST(WrittenFilesInTheWindow, TheAudioLibraryMeetingTheSizeLimitAtTheStartKillsNothing) {
  TempDir dir;
  ASSERT_EQ(CopyPictures(dir), 9);
  XServer x;
  ASSERT_TRUE(x.Ok());
  // SDL's disk driver writes the sound to a file from its own thread, from the start on.
  Program zaphive(&x, {"/usr/bin/prlimit", "--fsize=2048", kZaphive}, dir.Path(),
                  {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + dir.In("sound.raw")});
  const std::string window = x.FindWindow("ZAPHIVE");
  ASSERT_FALSE(window.empty()) << "status " << zaphive.WaitExit(kPatient) << ": "
                               << zaphive.Errors();
  ASSERT_TRUE(AwaitText(x, window, dir.In("shot.png"), "* ZAPHIVE *"));
  const auto deadline = Clock::now() + kPatient;
  while (fs::file_size(dir.In("sound.raw")) < 2048 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(fs::file_size(dir.In("sound.raw")), 2048u) << "the sound met the limit";
  EXPECT_FALSE(Ended(zaphive)) << "the program is gone: " << zaphive.WaitExit(kPatient);
  x.Run(kProbe + " close " + window);
  EXPECT_EQ(zaphive.WaitExit(kPatient), 0) << zaphive.Errors();
}

}  // namespace
