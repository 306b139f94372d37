// The real program in its window when what it writes meets a limit: a recording past the file
// size limit or on a full file system stops with one line naming the file and the cause while
// the game goes on to its end, which is then status 9; what was recorded plays back up to there,
// and a full disk leaves the old recording as it was. A second game recording into the same
// name is refused before its window opens. The audio library meeting the size limit at
// the start kills nothing either: the program ignores SIGXFSZ before anything else runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tests/window/game_in_window.h"
#include "tests/window/headless_replay.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Waits until the program's standard error holds `text`, or the time runs out.
bool AwaitError(Program& program, const std::string& text, Seconds timeout = kPatient) {
  const auto deadline = Clock::now() + timeout;
  while (program.Errors().find(text) == std::string::npos) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// From the title to the program's end: a kill, the pointer wandering while the program says
// `error` on its standard error, a shot at the man, the name, and "n" until the program ends.
// The status.
int PlayToTheEnd(GameInWindow& game, const std::string& error) {
  EXPECT_TRUE(game.KillTheWavesLastBee());
  for (int i = 0; i < 30; ++i) game.Xdotool(MoveToPixel(game.window, 40 + 7 * i, 30 + 4 * i));
  EXPECT_TRUE(AwaitError(game.program(), error)) << game.program().Errors();
  game.Xdotool(MoveToPixel(game.window, 165, 160) + " click 1");
  EXPECT_TRUE(game.AwaitText("You're DEAD")) << "the game did not go on";
  EXPECT_TRUE(game.AwaitText("YOU BEAT IT!"));
  game.Xdotool("type --delay 30 Limit");
  game.Xdotool("key Return");
  EXPECT_TRUE(game.AwaitText("Want to try again"));
  return game.PressUntilEnd("n");
}

TEST(WrittenFilesInTheWindow, ARecordingPastTheSizeLimitKeepsTheGameUpToThereAndPlaysBack) {
  GameInWindow game;
  // 512 bytes: the first parts are in by then, and the limit comes in the first game.
  game.launcher = {"/usr/bin/prlimit", "--fsize=512"};
  ASSERT_TRUE(game.Start({"--nosound", "--record", "game.zaprec"}));
  const std::string line =
      "zaphive: cannot write the recording game.zaprec: File too large; it holds the game up to "
      "here\n";
  const int status = PlayToTheEnd(game, line);
  EXPECT_EQ(status, 9) << "a size limit must not kill the program: " << game.program().Errors();
  // The settings, kept at the end, meet the same limit and say so on a line of their own.
  const std::string errors = game.program().Errors();
  EXPECT_TRUE(errors.starts_with(line)) << errors;
  const std::string after = errors.substr(std::min(errors.size(), line.size()));
  EXPECT_TRUE(after.empty() || (after.starts_with("zaphive: settings not kept: ") &&
                                after.ends_with(": File too large\n") &&
                                std::count(after.begin(), after.end(), '\n') == 1))
      << errors;
  const std::string played = game.folder.In("game.zaprec");
  const std::vector<uint8_t> recording = ReadFileBytes(played);
  EXPECT_GT(recording.size(), 200u);
  EXPECT_LE(recording.size(), 512u);
  EXPECT_EQ(ReadFileBytes(game.folder.In("BEEHIGH.SCR")).size(), 18u) << "the record is written";

  HeadlessReplay replay(played);
  ASSERT_TRUE(replay.HasPictures());
  EXPECT_EQ(replay.program.WaitExit(kPatient), 8);
  EXPECT_EQ(replay.program.Errors(),
            "zaphive: " + played + ": the recording ended before the game did\n");
  const std::vector<std::string>& lines = replay.program.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(std::atof(lines[0].c_str() + 9), 1.0) << lines[0];
}

// In a mount namespace of its own, a 64 KiB tmpfs with an old recording, filled up; the shell
// says what is left there once the program has ended.
TEST(WrittenFilesInTheWindow, ARecordingOnAFullFileSystemLeavesTheOldOneAndTheGameGoesOn) {
  GameInWindow game;
  fs::create_directory(game.folder.In("small"));
  const std::string script =
      "mount -t tmpfs -o size=64k tmpfs small || exit 77; printf 'an old recording' > "
      "small/game.zaprec; head -c 1048576 /dev/zero > small/filler 2>/dev/null; \"$0\" \"$@\"; "
      "status=$?; echo \"left: $(cat small/game.zaprec) |\" $(ls -A small); exit $status";
  game.launcher = {"/usr/bin/unshare", "-m", "/bin/sh", "-c", script};
  ASSERT_TRUE(game.Launch({"--record", "small/game.zaprec"}));
  const testing::AssertionResult shown = game.AwaitWindow();
  if (!shown && game.program().WaitExit(kPatient) == 77) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and a mount namespace)";
  }
  ASSERT_TRUE(shown);
  const std::string line =
      "zaphive: cannot write the recording small/game.zaprec: No space left on device; the file "
      "is as it was\n";
  const int status = PlayToTheEnd(game, line);
  Program& zaphive = game.program();
  EXPECT_EQ(status, 9) << zaphive.Errors();
  EXPECT_EQ(zaphive.Errors(), line);
  ASSERT_FALSE(zaphive.Lines().empty());
  EXPECT_EQ(zaphive.Lines().back(), "left: an old recording | filler game.zaprec");
}

TEST(WrittenFilesInTheWindow, TheAudioLibraryMeetingTheSizeLimitAtTheStartKillsNothing) {
  GameInWindow game;
  const std::string sound = game.folder.In("sound.raw");
  game.launcher = {"/usr/bin/prlimit", "--fsize=2048"};
  // SDL's disk driver writes the sound to a file from its own thread, from the start on.
  ASSERT_TRUE(game.Launch({}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound}));
  Program& zaphive = game.program();
  ASSERT_TRUE(game.AwaitWindow()) << "status " << zaphive.WaitExit(kPatient);
  ASSERT_TRUE(game.AwaitText("* ZAPHIVE *"));
  const auto deadline = Clock::now() + kPatient;
  while (fs::file_size(sound) < 2048 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(fs::file_size(sound), 2048u) << "the sound met the limit";
  EXPECT_FALSE(Ended(zaphive)) << "the program is gone: " << zaphive.WaitExit(kPatient);
  game.Close();
  EXPECT_EQ(zaphive.WaitExit(kPatient), 0) << zaphive.Errors();
}

// Two games recording into one name: the second, with a display to open its window on, is
// refused before it opens one, and the first game's recording is whole and plays back.
TEST(WrittenFilesInTheWindow, ASecondGameRecordingTheSameFileIsRefusedBeforeItsWindow) {
  GameInWindow game;
  ASSERT_TRUE(game.Start({"--nosound", "--record", "game.zaprec"}));
  for (const std::string& name : {std::string("game.zaprec"), game.folder.In("game.zaprec")}) {
    SCOPED_TRACE(name);
    Program second(&game.x, {kZaphive, "--nosound", "--record", name}, game.folder.Path());
    EXPECT_EQ(second.WaitExit(kPatient), 9);
    EXPECT_EQ(second.Errors(),
              "zaphive: cannot write " + name + ": another running game is writing it\n");
  }
  ASSERT_TRUE(game.KillTheWavesLastBee());
  game.Close();
  ASSERT_EQ(game.program().WaitExit(kPatient), 0) << game.program().Errors();
  EXPECT_EQ(game.program().Errors(), "");
  EXPECT_FALSE(fs::exists(game.folder.In(".game.zaprec.lock"))) << "the claim leaves nothing";

  HeadlessReplay replay(game.folder.In("game.zaprec"));
  ASSERT_TRUE(replay.HasPictures());
  EXPECT_EQ(replay.program.WaitExit(kPatient), 0) << replay.program.Errors();
  const std::vector<std::string>& lines = replay.program.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(std::atof(lines[0].c_str() + 9), 3.0) << "the game up to its kill: " << lines[0];
}

}  // namespace
