// The title: its rows after the three scrolls, the colours, and the pause a key cuts short.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/game.h"
#include "hosts/sim/sim_host.h"
#include "pc/clock.h"
#include "pc/keyboard_queue.h"
#include "pc/power_on.h"
#include "pc/screen.h"
#include "pc/text.h"
#include "tests/support/golden.h"
#include "tests/support/screen_text.h"

namespace {

class TitleScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartPc(sim);
    SetScreenMode(ScreenMode::Mode640x350);  // as loading leaves it
  }
  // The framework builds a new fixture, and with it a new host, for each test, so Elapsed() can be
  // compared with absolute times.
  SimHost sim;
};

TEST_F(TitleScreenTest, ShowsTheTitleCreditAndInstructionAfterThreeScrolls) {
  TitleScreen();
  // SetUp left the screen in 640x350, so this passes only if the title switches the mode itself.
  EXPECT_EQ(CurrentScreen().mode, ScreenMode::Mode320x200);
  // A row not named below must be blank, so text left behind by the scrolls fails here too.
  for (int row = 1; row <= 25; ++row) {
    std::string expected = FullRow("");
    if (row == 7) expected = FullRow(std::string(11, ' ') + "* ZAPHIVE *");
    if (row == 15) expected = FullRow("  All graphics in this program were");
    if (row == 17) expected = FullRow("        made with TINTURA");
    if (row == 23) expected = FullRow("Shoot Bees with Mouse, protect the man.");
    EXPECT_EQ(FullRowText(row), expected) << "row " << row;
  }
  EXPECT_TRUE(RowInColour(7, 4));
  EXPECT_TRUE(RowInColour(15, 15));
  EXPECT_TRUE(RowInColour(23, 15));
  // One colour for each letter of TINTURA: 8 spaces and "made with " fill columns 1 to 18, so its
  // T stands at 19.
  const int kEditorColours[] = {6, 6, 14, 7, 2, 5, 1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(CellColour(17, 19 + i), kEditorColours[i]) << i;
  // Columns count from 1 but the string from 0, hence the - 1; a blank cell must read as colour 0.
  for (int column = 1; column <= 18; ++column) {
    EXPECT_EQ(CellColour(17, column), FullRowText(17)[column - 1] == ' ' ? 0 : 15) << column;
  }
  // The last text stands on row 23, and the cursor must end at the start of the row below.
  EXPECT_EQ(CurrentTextState().row, 24);
  EXPECT_EQ(CurrentTextState().column, 1);
  EXPECT_EQ(CurrentTextState().colour, 15);
  ExpectScreenMatchesGolden("title.png");
}

TEST_F(TitleScreenTest, PausesAbout12SecondsWithoutAKey) {
  TitleScreen();
  // 218 clock ticks of the virtual clock, give or take the tick the pause began in.
  EXPECT_GE(sim.Elapsed(), SimHost::Seconds(217 * kClockTick));
  EXPECT_LE(sim.Elapsed(), SimHost::Seconds(219 * kClockTick));
}

TEST_F(TitleScreenTest, AKeyEndsThePauseAndStaysQueued) {
  sim.KeyAt(SimHost::Seconds(2), 'A');
  TitleScreen();
  EXPECT_LT(sim.Elapsed(), SimHost::Seconds(2.1));
  ASSERT_EQ(Keyboard().Count(), 1);
  Keystroke key;
  // Stops the test on failure, so an unfilled key is not read.
  ASSERT_TRUE(Keyboard().Take(&key));
  EXPECT_EQ(key.character, 'A');
}

TEST_F(TitleScreenTest, AShiftKeyAloneEndsThePause) {
  sim.KeyDownAt(SimHost::Seconds(3));
  TitleScreen();
  EXPECT_LT(sim.Elapsed(), SimHost::Seconds(3.1));
  // With nothing queued, the pause cannot have ended by finding a keystroke in the queue.
  EXPECT_EQ(Keyboard().Count(), 0);
}

}  // namespace
