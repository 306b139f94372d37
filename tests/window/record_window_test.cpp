// A real game recorded in the window and played back from the recording alone, headless, in a
// fresh folder: the same record file, the same exit status and the same last screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tests/window/game_in_window.h"
#include "tests/window/headless_replay.h"
#include "tools/png/indexed_png.h"

namespace {

// A game recorded in the window: the wave's last bee shot, `wander` moves of the pointer, a shot
// at the man, `name` typed for the record and "n" until the end; *live_screen gets the screen
// that asks to try again.
void PlayRecordedGame(GameInWindow& game, const std::string& recording, const std::string& name,
                      int wander, IndexedImage* live_screen) {
  ASSERT_TRUE(game.Start({"--record", recording}));
  ASSERT_TRUE(game.KillTheWavesLastBee());
  for (int i = 0; i < wander; ++i) {
    game.Xdotool(MoveToPixel(game.window, 40 + 11 * i, 30 + 7 * i));
  }
  game.Xdotool(MoveToPixel(game.window, 165, 160) + " click 1");
  game.Xdotool("type --delay 50 " + name);
  game.Xdotool("key Return");
  const std::string question = game.AwaitRow(21, "Want to try again, push {Y}");
  ASSERT_TRUE(question.starts_with("Want to try again, push {Y}")) << question;
  ASSERT_TRUE(game.Screen(live_screen));
  ASSERT_EQ(game.PressUntilEnd("n"), 0) << game.program().Errors();
}

TEST(Recording, AGamePlayedInTheWindowPlaysBackHeadlessToTheSameEnd) {
  GameInWindow game;
  const std::string recording = game.folder.In("game.zaprec");
  IndexedImage live_screen;
  // Wander a little, then shoot the man and type a name.
  ASSERT_NO_FATAL_FAILURE(PlayRecordedGame(game, recording, "Replay", 20, &live_screen));
  const std::vector<uint8_t> live_record = ReadFileBytes(game.folder.In("BEEHIGH.SCR"));
  ASSERT_EQ(live_record.size(), 18u);
  ASSERT_EQ(std::string(live_record.begin(), live_record.begin() + 6), "Replay");

  // Twice, each in a folder of its own with nothing but the pictures: both end on the live
  // game's record and last screen, and so on each other's.
  double played_seconds = 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // No display at all: the headless replay needs none.
    std::vector<std::string> lines;
    ASSERT_NO_FATAL_FAILURE(ExpectReplayedTo(recording, live_record, live_screen, &lines));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("replayed ")) << lines[0];
    if (round == 0) played_seconds = std::atof(lines[0].c_str() + 9);
  }

  // In the window it keeps the recorded pace, and ends the same way.
  GameInWindow shown;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(shown.Launch({"--replay", recording}));
  EXPECT_EQ(shown.program().WaitExit(kPatient), 0) << shown.program().Errors();
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GT(played_seconds, 4.0);
  EXPECT_GE(took, played_seconds) << "the window's replay ran ahead of the game it shows";
  EXPECT_EQ(ReadFileBytes(shown.folder.In("BEEHIGH.SCR")), live_record);
}

// A returning player's game: the folder held a record the game beat. The recording holds that
// record, so a fresh folder elsewhere replays it to the same new record; replayed directly in a
// folder that holds a record of its own, it plays in a scratch copy and leaves that record alone.
TEST(Recording, AReturningPlayersGameReplaysElsewhereToItsNewRecord) {
  GameInWindow game;
  ASSERT_TRUE(WriteFileBytes(game.folder.In("BEEHIGH.SCR"), RecordBytes("Old", 0)));
  const std::string recording = game.folder.In("game.zaprec");
  IndexedImage live_screen;
  ASSERT_NO_FATAL_FAILURE(PlayRecordedGame(game, recording, "Back", 0, &live_screen));
  const std::vector<uint8_t> live_record = ReadFileBytes(game.folder.In("BEEHIGH.SCR"));
  ASSERT_EQ(live_record, RecordBytes("Back", 1));
  ASSERT_NO_FATAL_FAILURE(ExpectReplayedTo(recording, live_record, live_screen));

  TempDir other;
  ASSERT_EQ(CopyPictures(other), 9);
  ASSERT_TRUE(WriteFileBytes(other.In("BEEHIGH.SCR"), RecordBytes("Theirs", 500)));
  Program replay(nullptr, {kZaphive, "--replay", recording, "--headless"}, other.Path(),
                 {"DISPLAY="});
  EXPECT_EQ(replay.WaitExit(kPatient), 0) << replay.Errors();
  EXPECT_EQ(ReadFileBytes(other.In("BEEHIGH.SCR")), RecordBytes("Theirs", 500));
  EXPECT_EQ(EntryNames(other.Path()).size(), 10u) << "the scratch copy was made elsewhere";
}

}  // namespace

// However the program ends, what it recorded plays back: a SIGTERM is recorded as the end it
// is, and a program killed outright leaves a recording that plays up to where it stopped.
struct EndCase {
  const char* name;
  int signal;
  int replay_status;
  const char* replay_error;  // on standard error, or "" for nothing
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class RecordingEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RecordingEnd, LeavesARecordingThatPlaysBack) {
  const EndCase& c = GetParam();
  GameInWindow game;
  const std::string recording = game.folder.In("game.zaprec");
  ASSERT_TRUE(game.Start({"--record", recording}));
  // The wave flies in for 3.8 s, well past the once-a-second flush; the kill follows.
  ASSERT_TRUE(game.KillTheWavesLastBee());
  for (int i = 0; i < 10; ++i) game.Xdotool(MoveToPixel(game.window, 60 + 9 * i, 40 + 5 * i));
  kill(game.program().Pid(), c.signal);
  game.program().WaitExit(kPatient);
  HeadlessReplay replay(recording);
  ASSERT_TRUE(replay.HasPictures());
  EXPECT_EQ(replay.program.WaitExit(kPatient), c.replay_status);
  const std::string errors = replay.program.Errors();
  if (*c.replay_error == '\0') {
    EXPECT_EQ(errors, "");
  } else {
    EXPECT_NE(errors.find(c.replay_error), std::string::npos) << errors;
  }
  EXPECT_TRUE(ReadFileBytes(replay.folder.In("BEEHIGH.SCR")).empty())
      << "no game got to its record";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RecordingEnd,
    ::testing::Values(EndCase{"Sigterm", SIGTERM, 0, ""}, EndCase{"Sigint", SIGINT, 0, ""},
                      EndCase{"Sigkill", SIGKILL, 8, "the recording ended before the game did"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// What is not a recording is refused before anything runs: one line, its own status, no file.
TEST(Recording, TheProgramRefusesWhatIsNotARecordingAndWritesNothing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a recording"},
      {"future", {'Z', 'A', 'P', 'R', 'E', 'C', 0x1a, '\n', 9, 0, 0}, "version 9"},
      {"damaged",
       {'Z', 'A', 'P', 'R', 'E', 'C', 0x1a, '\n', 1, 0, 0, 0, 0x08, 0x7F},
       "damaged in record 1"},
  };
  for (const bool headless : {true, false}) {
    for (const Case& c : cases) {
      TempDir dir;
      ASSERT_EQ(CopyPictures(dir), 9);
      ASSERT_TRUE(WriteFileBytes(dir.In("bad.zaprec"), c.bytes));
      std::vector<std::string> argv = {kZaphive, "--replay", dir.In("bad.zaprec")};
      if (headless) argv.push_back("--headless");
      // Without a display: a refused recording never gets as far as the window.
      Program zaphive(nullptr, argv, dir.Path(), {"DISPLAY="});
      EXPECT_EQ(zaphive.WaitExit(kPatient), 4) << c.name;
      const std::string errors = zaphive.Errors();
      EXPECT_NE(errors.find(c.problem), std::string::npos) << c.name << ": " << errors;
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
      EXPECT_FALSE(std::filesystem::exists(dir.In("BEEHIGH.SCR"))) << c.name;
    }
  }
}

}  // namespace
