// The game-over screen on the simulated host: the kills, the record shown twice, the name entry
// when the record is beaten, what lands in BEEHIGH.SCR, and the replay question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/game.h"
#include "game/flow/high_score_file.h"
#include "game/shared/game_state.h"
#include "hosts/sim/sim_host.h"
#include "pc/keyboard_queue.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "pc/text.h"
#include "tests/support/golden.h"
#include "tests/support/keyboard_script.h"
#include "tests/support/record_bytes.h"
#include "tests/support/run_until_end.h"
#include "tests/support/screen_text.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;

// Exactly 40 characters with its trailing space, a whole row of this screen, so it is compared
// without FullRow and the typed name starts on the row below.
const std::string kPrompt = "YOU BEAT IT! Enter your name as HIGHEST ";
const std::string kHeading = FullRow("      * HIGHEST SCORE TO DATE *");
const std::string kReplayQuestion = FullRow("Want to try again, push {Y} ");

// What the record row shows: the 16 name bytes (code 0 as a blank cell), " KILLED", the number
// in its layout and "BEES".
std::string RecordRow(const std::vector<uint8_t>& record) {
  // Reads bytes 0 to 17, so a shorter record must be extended by the caller first.
  std::string row;
  for (int i = 0; i < 16; ++i) row += record[i] == 0 ? ' ' : static_cast<char>(record[i]);
  // The score is stored low byte first: 0x2c, 0x01 gives 0x012c, which is 300. The cast to 16 bits
  // brings back the sign of a negative score.
  const int16_t score = static_cast<int16_t>(record[16] | (record[17] << 8));
  // The sign takes the place of the blank before the number: 300 gives " KILLED 300 BEES", -3
  // gives " KILLED-3 BEES".
  row += " KILLED" + std::string(score < 0 ? "-" : " ") + std::to_string(std::abs(score)) + " BEES";
  return FullRow(row);
}

// Status and code stay at -1 when the screen returns for another game, so a replay cannot pass for
// an end with status 0.
struct Outcome {
  bool replay = false;  // GameOverScreen returned for another game
  int status = -1;
  int error_code = -1;
};

class GameOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartPc(sim);
    SetScreenMode(ScreenMode::Mode320x200);
    SetTextColour(4);  // as the death sequence leaves it
    // The record is a global that outlives a test, so it is cleared lest one case see the name and
    // score of the one before.
    std::memset(&HighScoreRecord, 0, sizeof HighScoreRecord);
  }
  // Closes the file whichever way the run ended, before the directory member is destroyed.
  void TearDown() override { CloseHighScoreFile(); }

  // Plays the whole screen within this call, so keys, snapshots and files must be set up
  // beforehand. A returned GameOverScreen means another game; a program end is handed back as its
  // status and code.
  Outcome Run(int16_t kills) {
    TotalKills = kills;
    Outcome outcome;
    const std::optional<ProgramEnd> end = RunUntilEnd([] { GameOverScreen(); });
    if (end) {
      outcome.status = end->status;
      outcome.error_code = end->error_code;
    } else {
      outcome.replay = true;
    }
    return outcome;
  }

  // The screen rows at a moment of the run.
  void SnapshotAt(double seconds, std::vector<std::string>* rows) {
    // Only schedules the copy: it is made while Run plays, so the vector must live until then. Row
    // r lands at index r - 1. If the run ends before that moment the vector stays empty, which is
    // why tests check for 25 rows before indexing.
    sim.At(SimHost::Seconds(seconds), [rows] {
      rows->clear();
      for (int row = 1; row <= 25; ++row) rows->push_back(FullRowText(row));
    });
  }

  // Declared before the host, so the fresh directory is already current when the host is built and
  // BEEHIGH.SCR is looked up there.
  TempDir dir{TempDir::kMakeCurrent};
  SimHost sim;
};

// Zero kills do not beat the blank record's score of 0, so no name is asked for and the new file
// stays at 0 bytes.
TEST_F(GameOverTest, FirstRunWithoutKillsCreatesAnEmptyFileAndShowsABlankName) {
  // The answer, and a line end and a second answer should a name be asked for wrongly.
  TypeKeys(sim, SimHost::Seconds(3), "n\r");
  TypeKeys(sim, SimHost::Seconds(5), "n");
  const Outcome outcome = Run(0);
  EXPECT_FALSE(outcome.replay);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.error_code, 0);
  ASSERT_TRUE(std::filesystem::exists("BEEHIGH.SCR"));
  EXPECT_EQ(std::filesystem::file_size("BEEHIGH.SCR"), 0u);

  for (int row = 1; row <= 25; ++row) {
    std::string expected = FullRow("");
    if (row == 10) expected = kHeading;
    if (row == 13) expected = FullRow(std::string(16, ' ') + " KILLED 0 BEES");
    if (row == 21) expected = kReplayQuestion;
    EXPECT_EQ(FullRowText(row), expected) << "row " << row;
  }
  // Glyph 0 lights no pixel: the 16 name cells are wholly black.
  for (int column = 1; column <= 16; ++column) EXPECT_EQ(CellColour(13, column), 0);
  EXPECT_TRUE(RowInColour(10, 9));
  EXPECT_TRUE(RowInColour(13, 9));
  EXPECT_TRUE(RowInColour(21, 2));
  EXPECT_EQ(CurrentTextState().colour, 2);
}

TEST_F(GameOverTest, ShowsTheKillsForASecondBeforeTheRecord) {
  WriteFileBytes("BEEHIGH.SCR", RecordBytes("Old", 5));
  std::vector<std::string> early, late;
  SnapshotAt(0.9, &early);
  SnapshotAt(1.5, &late);
  // The name is typed without its Enter, which follows at 2 s, so the entry is still open for the
  // row snapshot at 1.5 s and the picture at 1.6 s.
  TypeKeys(sim, SimHost::Seconds(1.2), "Zed");
  sim.At(SimHost::Seconds(1.6), [] { ExpectScreenMatchesGolden("game_over_name_entry.png"); });
  TypeKeys(sim, SimHost::Seconds(2), "\r");
  TypeKeys(sim, SimHost::Seconds(4), "n");
  Run(7);

  ASSERT_EQ(early.size(), 25u);
  EXPECT_EQ(early[0], FullRow("You killed  7  Bees"));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(early[row - 1], FullRow("")) << "row " << row;

  ASSERT_EQ(late.size(), 25u);
  EXPECT_EQ(late[0], FullRow("You killed  7  Bees"));
  EXPECT_EQ(late[9], kHeading);
  EXPECT_EQ(late[12], RecordRow(RecordBytes("Old", 5)));
  EXPECT_EQ(late[15], kPrompt);
  EXPECT_EQ(late[16], FullRow("Zed"));
}

TEST_F(GameOverTest, FinalScreenOfARecordNotBeaten) {
  WriteFileBytes("BEEHIGH.SCR", RecordBytes("Zed", 12));
  TypeKeys(sim, SimHost::Seconds(3), "n");
  Run(3);
  EXPECT_EQ(FullRowText(1), FullRow(""));
  EXPECT_EQ(FullRowText(13), FullRow("Zed" + std::string(13, ' ') + " KILLED 12 BEES"));
  ExpectScreenMatchesGolden("game_over_final.png");
}

struct RecordCase {
  const char* what;
  // Empty means that no file exists, which differs from a file that is too short.
  std::optional<std::vector<uint8_t>> file_before;
  int16_t kills;
  std::string typed;  // the name entry, typed from 2 s on
  bool asks_for_name;
  std::vector<uint8_t> file_after;
};

void PrintTo(const RecordCase& c, std::ostream* out) {
  *out << c.what;
}

// GameOverTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class GameOverRecordTest : public GameOverTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(GameOverRecordTest, KeepsTheBestResult) {
  const RecordCase& c = GetParam();
  if (c.file_before) WriteFileBytes("BEEHIGH.SCR", *c.file_before);
  std::vector<std::string> during;
  SnapshotAt(1.5, &during);
  TypeKeys(sim, SimHost::Seconds(2), c.typed);
  // The answer, and a line end and a second answer should a name be asked for wrongly.
  TypeKeys(sim, SimHost::Seconds(10), "n\r");
  TypeKeys(sim, SimHost::Seconds(12), "n");
  const Outcome outcome = Run(c.kills);

  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.error_code, 0);
  ASSERT_EQ(during.size(), 25u);
  // The snapshot at 1.5 s falls after the one-second pause and before the first typed key at 2 s,
  // so row 16 tells whether the entry is open.
  EXPECT_EQ(during[15] == kPrompt, c.asks_for_name);
  EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), c.file_after);
  // The record in memory and on the final screen is the one in the file.
  std::vector<uint8_t> shown = c.file_after;
  // A short file counts as if filled up with zeros. The ten-byte one gives ten letters, six blank
  // cells and score 0, so no kills leave it alone while 2 kills beat it.
  shown.resize(18, 0);
  EXPECT_EQ(std::memcmp(HighScoreRecord.HighName, shown.data(), 16), 0);
  EXPECT_EQ(HighScoreRecord.HighScore, static_cast<int16_t>(shown[16] | (shown[17] << 8)));
  EXPECT_EQ(FullRowText(13), RecordRow(shown));
}

// Only a higher score beats the record: 5 against 5 asks for nothing, while 0 against -3 does. An
// unquoted comma makes the entry start over, so the quoted second line is the one stored, leading
// blanks included. The 20-letter name keeps its first 16 letters. The case names serve as test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, GameOverRecordTest,
    ::testing::Values(
        RecordCase{"first_run_kill", std::nullopt, 1, "Ann\r", true, RecordBytes("Ann", 1)},
        RecordCase{"beaten", RecordBytes("Old", 5), 7, "Zed\r", true, RecordBytes("Zed", 7)},
        RecordCase{"equal", RecordBytes("Old", 5), 5, "", false, RecordBytes("Old", 5)},
        RecordCase{"lower", RecordBytes("Old", 5), 4, "", false, RecordBytes("Old", 5)},
        RecordCase{"negative_beaten_by_none", RecordBytes("Neg", -3), 0, "\r", true,
                   RecordBytes("", 0)},
        RecordCase{"long_name_cut", RecordBytes("Old", 5), 6, "ABCDEFGHIJKLMNOPQRST\r", true,
                   RecordBytes("ABCDEFGHIJKLMNOP", 6)},
        RecordCase{"low_byte_first", RecordBytes("Old", 299), 300, "Max\r", true,
                   Bytes("Max             \x2c\x01")},
        RecordCase{"comma_then_quotes", RecordBytes("Old", 1), 2,
                   "Smith, John\r\"  Smith, John  \"\r", true, RecordBytes("  Smith, John", 2)},
        RecordCase{"ten_byte_file", Bytes("ABCDEFGHIJ"), 2, "Bo\r", true, RecordBytes("Bo", 2)},
        RecordCase{"ten_byte_file_no_kill", Bytes("ABCDEFGHIJ"), 0, "", false,
                   Bytes("ABCDEFGHIJ")}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.what); });

TEST_F(GameOverTest, AKeyThatCutTheTitleShortStartsTheName) {
  sim.KeyAt(SimHost::Seconds(1), 'A');
  TitleScreen();
  // Shows that the key ended the title. It stays in the keyboard queue and becomes the first
  // letter of the name, so typing "l" completes "Al".
  ASSERT_LT(sim.Elapsed(), SimHost::Seconds(1.5));
  // The title ran after SetUp, so the colour the game-over screen starts with is set again.
  SetTextColour(4);
  TypeKeys(sim, SimHost::Seconds(4), "l\r");
  TypeKeys(sim, SimHost::Seconds(6), "n");
  Run(3);
  EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), RecordBytes("Al", 3));
}

TEST_F(GameOverTest, AnEnterQueuedBeforeTheEntryGivesAnEmptyName) {
  // Queued before the screen starts, this Enter is still there when the entry opens and ends it at
  // once. The question, by contrast, drops waiting keys.
  Keyboard().Push({'\r', 0x1c});
  TypeKeys(sim, SimHost::Seconds(3), "n");
  Run(3);
  EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), RecordBytes("", 3));
}

TEST_F(GameOverTest, KeysQueuedBeforeTheQuestionDoNotAnswerIt) {
  WriteFileBytes("BEEHIGH.SCR", RecordBytes("Old", 5));
  // A full keyboard buffer of "n" typed during the pause, then the answer.
  TypeKeys(sim, SimHost::Seconds(0.2), std::string(KeyboardQueue::kCapacity, 'n'));
  TypeKeys(sim, SimHost::Seconds(3), "y");
  // Proves that the queue really was full of "n" during the pause; otherwise the test could pass
  // without any stale key.
  sim.At(SimHost::Seconds(0.5), [] { EXPECT_EQ(Keyboard().Count(), KeyboardQueue::kCapacity); });
  const Outcome outcome = Run(1);
  EXPECT_TRUE(outcome.replay);
  // A leftover "n" would have ended the program early; reaching 3 s shows that the question waited
  // for the "y".
  EXPECT_GE(sim.Elapsed(), SimHost::Seconds(3));
}

struct ReplayCase {
  const char* what;
  // A string rather than a char, since the f1 case sends two bytes of which the first is 0. Its
  // literal needs the s suffix, or the string would stop at that zero and be empty.
  std::string key;
  bool replay;
};

void PrintTo(const ReplayCase& c, std::ostream* out) {
  *out << c.what;
}

class GameOverReplayTest : public GameOverTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(GameOverReplayTest, OnlyYAsksForAnotherGame) {
  // One kill does not beat 5, so no name entry takes the key and it reaches the question.
  WriteFileBytes("BEEHIGH.SCR", RecordBytes("Old", 5));
  TypeKeys(sim, SimHost::Seconds(3), GetParam().key);
  const Outcome outcome = Run(1);
  EXPECT_EQ(outcome.replay, GetParam().replay);
  if (!GetParam().replay) {
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.error_code, 0);
  }
  EXPECT_EQ(FullRowText(21), kReplayQuestion);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GameOverReplayTest,
    ::testing::Values(ReplayCase{"lower_y", "y", true}, ReplayCase{"upper_y", "Y", true},
                      ReplayCase{"n", "n", false}, ReplayCase{"enter", "\r", false},
                      ReplayCase{"escape", "\x1b", false}, ReplayCase{"f1", "\0\x3b"s, false},
                      ReplayCase{"space", " ", false}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.what); });

// Nine kills beat the record, so the entry is open when Ctrl-C arrives after "Ne". The program
// ends with status 0, and the old record is still in the file.
TEST_F(GameOverTest, CtrlCDuringTheEntryEndsWithoutWriting) {
  WriteFileBytes("BEEHIGH.SCR", RecordBytes("Old", 5));
  TypeKeys(sim, SimHost::Seconds(2), "Ne\x03");
  const Outcome outcome = Run(9);
  EXPECT_FALSE(outcome.replay);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.error_code, 0);
  EXPECT_EQ(ReadFileBytes("BEEHIGH.SCR"), RecordBytes("Old", 5));
}

TEST_F(GameOverTest, AFileThatCannotBeOpenedEndsWithItsCode) {
  // A directory of the same name makes opening the file fail, even for a user whom file
  // permissions would not stop. Code 75 is also the exit status.
  std::filesystem::create_directory("BEEHIGH.SCR");
  const Outcome outcome = Run(1);
  EXPECT_FALSE(outcome.replay);
  EXPECT_EQ(outcome.status, 75);
  EXPECT_EQ(outcome.error_code, 75);
}

}  // namespace
