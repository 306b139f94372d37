// The name entry's line input: echo, editing keys, the item rules and the rejected line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/keyboard.h"
#include "hosts/sim/sim_host.h"
#include "pc/keyboard_queue.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "pc/text.h"
#include "pc/tones.h"
#include "tests/support/keyboard_script.h"
#include "tests/support/run_until_end.h"
#include "tests/support/screen_text.h"

namespace {

using namespace std::string_literals;

// Each line test schedules keys on the simulated host or pushes them into the queue, then calls
// InputLine, which takes keys until a line is accepted or the program ends. The keys must
// therefore be in place before the call. Results are checked both in the returned item and in the
// rows on the screen. The prompt is exactly 40 characters, one full row, so with the cursor set to
// row 16 the typed text starts on row 17.
const std::string kPrompt = "YOU BEAT IT! Enter your name as HIGHEST ";

class InputLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartPc(sim);
    SetScreenMode(ScreenMode::Mode320x200);
    SetTextColour(6);
    MoveTextCursor(16, 1);
  }

  // Moves the simulated clock on by three seconds, so call it after the input is done. Tones with
  // another divisor are not counted.
  int BellsRung() {
    sim.Advance(SimHost::Seconds(3));  // let queued bells start
    int bells = 0;
    for (const auto& tone : sim.TonesPlayed()) bells += tone.divisor == kBellDivisor;
    return bells;
  }

  SimHost sim;
};

struct ItemCase {
  const char* what;
  std::string typed;
  std::string item;
  int rejected_lines;
};

void PrintTo(const ItemCase& c, std::ostream* out) {
  *out << c.what;
}

class InputLineItemTest : public InputLineTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(InputLineItemTest, TakesTheItemFromTheTypedLine) {
  const ItemCase& c = GetParam();
  TypeKeys(sim, SimHost::Seconds(0.01), c.typed);
  EXPECT_EQ(InputLine(kPrompt), c.item) << ::testing::PrintToString(c.typed);
  int redo_rows = 0;
  // Searches rows 1 to 24 and not a fixed row, because each rejection uses four rows. After two of
  // them the third prompt starts on row 24, close enough to the bottom for scrolling to matter.
  for (int row = 1; row <= 24; ++row) redo_rows += FullRowText(row) == FullRow("Redo from start");
  EXPECT_EQ(redo_rows, c.rejected_lines);
}

// Every rejected line needs another line after it in the script, or InputLine would go on waiting.
// Literals are split before a B because a hex escape would swallow it as a digit, and the s suffix
// keeps text after an embedded NUL. A NUL followed by a scan code stands for one key without a
// character.
INSTANTIATE_TEST_SUITE_P(
    Lines, InputLineItemTest,
    ::testing::Values(
        ItemCase{"plain", "Zed\r", "Zed", 0}, ItemCase{"empty", "\r", "", 0},
        ItemCase{"leading_blanks", "   Lead\r", "Lead", 0},
        ItemCase{"trailing_blanks", "Trail   \r", "Trail", 0},
        ItemCase{"quoted_keeps_blanks_and_comma", "\"  Smith, John  \"\r", "  Smith, John  ", 0},
        ItemCase{"blanks_after_closing_quote", "\"Ann\"   \r", "Ann", 0},
        ItemCase{"quote_left_open", "  \"open quote \r", "open quote ", 0},
        ItemCase{"quote_inside_unquoted", "a\"b\r", "a\"b", 0},
        ItemCase{"backspace", "Zex\bd\r", "Zed", 0},
        ItemCase{"backspace_on_empty_line", "\b\bAB\r", "AB", 0},
        // Other control codes (tab, escape, ^A) and keys without a character do nothing.
        ItemCase{"control_codes",
                 "A\x01\t\x1b"
                 "B\r",
                 "AB", 0},
        ItemCase{"function_and_cursor_keys",
                 "A\0\x3b\0\x4b"
                 "B\r"s,
                 "AB", 0},
        ItemCase{"upper_half_and_127", "\xe1\x7f\x01?\r", "\xe1\x7f?", 0},
        ItemCase{"comma_rejected_then_quoted", "Smith, John\r\"Smith, John\"\r", "Smith, John", 1},
        ItemCase{"text_after_closing_quote", "\"Bob\" x\rBob\r", "Bob", 1},
        ItemCase{"two_rejections", ",\r , \rX\r", "X", 2}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.what); });

TEST_F(InputLineTest, EchoesAfterTheFullPromptRowInTheTextColour) {
  // 41 characters run onto row 18; two Backspaces go back across the row start.
  TypeKeys(sim, SimHost::Seconds(0.01), std::string(40, 'x') + "y\b\bZ");
  // Runs while InputLine is still waiting, after the typed keys and before the Enter at two
  // seconds, so it sees the unfinished line.
  sim.At(SimHost::Seconds(1), [] {
    EXPECT_EQ(FullRowText(16), kPrompt);
    EXPECT_TRUE(RowInColour(16, 6));
    EXPECT_EQ(FullRowText(17), std::string(39, 'x') + "Z");
    EXPECT_TRUE(RowInColour(17, 6));
    EXPECT_EQ(FullRowText(18), FullRow(""));
    EXPECT_EQ(CurrentTextState().row, 17);
    // Column 41 means the row is full and the wrap is still pending. Enter then moves to row 18
    // and not 19, so a full row leaves no extra blank one.
    EXPECT_EQ(CurrentTextState().column, 41);
  });
  sim.KeyAt(SimHost::Seconds(2), '\r');
  EXPECT_EQ(InputLine(kPrompt), std::string(39, 'x') + "Z");
  EXPECT_EQ(CurrentTextState().row, 18);
  EXPECT_EQ(CurrentTextState().column, 1);
}

TEST_F(InputLineTest, RejectedLineLeavesAnEmptyRowAndAsksAgain) {
  TypeKeys(sim, SimHost::Seconds(0.01), "Smith, John\r\"Smith, John\"\r");
  EXPECT_EQ(InputLine(kPrompt), "Smith, John");
  const std::vector<std::string> rows = {
      kPrompt, FullRow("Smith, John"),     FullRow(""), FullRow("Redo from start"),
      kPrompt, FullRow("\"Smith, John\""), FullRow("")};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(FullRowText(16 + static_cast<int>(i)), rows[i]) << "row " << 16 + i;
  }
  // Seven rows from 16 end at 22, the empty row below the accepted line, where the cursor waits.
  EXPECT_EQ(CurrentTextState().row, 22);
}

TEST_F(InputLineTest, KeysQueuedBeforeThePromptAreTakenAsTyped) {
  for (char c : "Hi\r"s) Keyboard().Push({static_cast<uint8_t>(c), 0});
  EXPECT_EQ(InputLine(kPrompt), "Hi");
  EXPECT_EQ(FullRowText(17), FullRow("Hi"));
}

TEST_F(InputLineTest, HoldsAtMost255CharactersAndRingsForTheRest) {
  // Of 258 letters, 255 fit and three ring. Backspace brings the line down to 254 and the b fills
  // it again without a bell.
  TypeKeys(sim, SimHost::Seconds(0.01), std::string(258, 'a') + "\bb\r");
  const std::string item = InputLine(kPrompt);
  EXPECT_EQ(item, std::string(254, 'a') + "b");
  EXPECT_EQ(BellsRung(), 3);
}

TEST_F(InputLineTest, CtrlCEndsTheProgramAsAClosedWindowDoes) {
  // The literal is split because c and d are hex digits and would join the \x03 escape.
  TypeKeys(sim, SimHost::Seconds(0.01),
           "ab\x03"
           "cd\r");
  const std::optional<ProgramEnd> end = RunUntilEnd([] { InputLine(kPrompt); });
  ASSERT_TRUE(end.has_value()) << "InputLine returned";
  EXPECT_EQ(end->status, 0);
  EXPECT_EQ(end->error_code, 0);
  // Keys after Ctrl-C are not echoed, while the text typed before it stays on the screen.
  EXPECT_EQ(FullRowText(17), FullRow("ab"));
}

// PollKey does not wait: an empty queue gives an empty string. A key with a character gives that
// one byte and drops its scan code, even for 0xe0, while character 0 gives a NUL followed by the
// scan code.
TEST_F(InputLineTest, PollKeyGivesCharactersScanCodesAndNothing) {
  EXPECT_EQ(PollKey(), "");
  Keyboard().Push({'y', 0x15});
  Keyboard().Push({0, 0x3b});
  Keyboard().Push({0xe0, 0x48});
  EXPECT_EQ(PollKey(), "y");
  EXPECT_EQ(PollKey(), "\0\x3b"s);
  EXPECT_EQ(PollKey(), "\xe0");
  EXPECT_EQ(PollKey(), "");
}

}  // namespace
