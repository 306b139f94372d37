/*
 * Checks where printed text starts, wraps and scrolls, how numbers are laid out, which cursor and
 * colour values are refused, and which pixels a character cell covers. The tests run on a
 * powered-on machine, place the cursor, print, and read the result back as row text, single cells,
 * cursor state or raw pixels. Rows and columns count from 1, pixels from 0. Cursor, colour and
 * screen are shared by all calls, so loops over cases first reset what the case depends on.
 */
#include "pc/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc/font.h"
#include "pc/screen.h"
#include "tests/support/powered_on.h"

namespace {

using TextTest = PoweredOn;

// Expects the cursor at the given place. Column 41 is a legal expectation in the 40-column mode:
// it means the row is full and the wrap is still to come.
void ExpectCursor(int row, int column) {
  EXPECT_EQ(CurrentTextState().row, row);
  EXPECT_EQ(CurrentTextState().column, column);
}

// Colour c over every pixel of the screen, so blank cells and scrolled rows show.
void PaintScreen(uint8_t c) {
  Screen& s = const_cast<Screen&>(CurrentScreen());
  // One byte holds one pixel, so width times height covers the whole picture. Writing past the
  // text functions leaves the cursor and text colour as they are.
  std::memset(s.pixels, c, static_cast<std::size_t>(s.width) * s.height);
}

TEST_F(TextTest, FitRuleStartsATextThatDoesNotFitOnTheNextRow) {
  const struct {
    int column, length, first_row, first_column;
  } cases[] = {
      {30, 12, 6, 1},   // 11 columns left
      {30, 11, 5, 30},  // fits exactly
      {1, 44, 5, 1},    // from column 1 it is written where it stands and wraps
      {40, 1, 5, 40},  {40, 2, 6, 1},
  };
  for (const auto& c : cases) {
    // Without the clear, the X cells of the case before would still stand on rows 5 and 6 and
    // spoil the blank checks.
    ClearScreen();
    MoveTextCursor(5, c.column);
    PrintText(std::string(c.length, 'X'), false);
    EXPECT_EQ(CellCharacter(c.first_row, c.first_column), 'X') << c.column << " " << c.length;
    if (c.first_column > 1) {
      EXPECT_EQ(CellCharacter(c.first_row, c.first_column - 1), ' ');
    }
    // A text moved by the fit rule moves whole: no part of it may stay behind on row 5.
    if (c.first_row == 6) {
      EXPECT_EQ(RowText(5), "") << c.column << " " << c.length;
    }
  }
}

TEST_F(TextTest, FortyFourCharactersWithALineEndWrapAndMoveToTheRowAfter) {
  MoveTextCursor(3, 1);
  const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqr";
  PrintText(text, true);
  EXPECT_EQ(RowText(3), text.substr(0, 40));
  EXPECT_EQ(RowText(4), text.substr(40));
  ExpectCursor(5, 1);
}

// The wrap is delayed: filling column 40 leaves the cursor at 41, and only a further character
// takes it to the next row. Printing an empty text there must not set off the wrap.
TEST_F(TextTest, AFullRowKeepsTheCursorUntilTheNextCharacter) {
  MoveTextCursor(2, 1);
  PrintText(std::string(40, 'a'), false);
  ExpectCursor(2, 41);
  PrintText("", false);
  ExpectCursor(2, 41);
  PrintText("b", false);
  EXPECT_EQ(CellCharacter(3, 1), 'b');
  ExpectCursor(3, 2);
  PrintText("", true);  // an empty text with a line end only ends the line
  ExpectCursor(4, 1);
  EXPECT_EQ(RowText(4), "");
}

TEST_F(TextTest, ALineEndOnRow24ScrollsTheViewportOverPicturesAndKeepsRow25) {
  PaintScreen(9);
  for (int row = 1; row <= 25; ++row) {
    MoveTextCursor(row, 1);
    // Printed without a line end, since one on row 24 or 25 would scroll the letters during the
    // setup.
    PrintText(std::string(1, static_cast<char>('A' + row - 1)), false);
  }
  const Screen& s = CurrentScreen();
  // Row 25 covers pixel rows 192 to 199. It is copied before the scroll because s refers to the
  // live screen.
  const std::vector<uint8_t> row25(s.pixels + 192 * 320, s.pixels + 200 * 320);
  MoveTextCursor(24, 3);
  PrintText("end", true);
  ExpectCursor(24, 1);
  // Each row now shows the letter of the row below it: row 1 had A and shows B, which is 'A' + 1.
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(CellCharacter(row, 1), 'A' + row) << row;
  EXPECT_EQ(CellCharacter(23, 1), 'X');
  EXPECT_EQ(CellCharacter(23, 3), 'e');
  EXPECT_EQ(s.Pixel(319, 0), 9);  // the painted background moved up with the rest, full width
  // Pixel rows 184 to 191 are text row 24, which the scroll fills with colour 0, not with the
  // paint.
  for (int y = 184; y < 192; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(s.Pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(std::vector<uint8_t>(s.pixels + 192 * 320, s.pixels + 200 * 320), row25);
}

TEST_F(TextTest, ALineEndOnRow25GoesToRow24AndScrolls) {
  MoveTextCursor(24, 1);
  PrintText("on 24", false);
  MoveTextCursor(25, 5);
  PrintText("kills", false);
  NewLine();
  ExpectCursor(24, 1);
  EXPECT_EQ(RowText(23), "on 24");
  EXPECT_EQ(RowText(24), "");
  EXPECT_EQ(RowText(25), "    kills");
}

TEST_F(TextTest, NumbersHaveASignPlaceAndATrailingSpace) {
  const struct {
    int16_t n;
    const char* shown;
  } cases[] = {{0, " 0 "}, {12, " 12 "}, {-3, "-3 "}, {-32768, "-32768 "}, {32767, " 32767 "}};
  for (const auto& c : cases) {
    MoveTextCursor(10, 1);
    // Wipes the longer text of an earlier case: "[-3 ]" written over "[ 12 ]" would leave a second
    // bracket.
    PaintScreen(0);
    PrintText("[", false);
    PrintNumber(c.n);
    PrintText("]", false);
    EXPECT_EQ(RowText(10), std::string("[") + c.shown + "]") << c.n;
  }
  // The fit rule counts the trailing space: " 12 " does not fit in the last 3 columns.
  MoveTextCursor(12, 38);
  PrintNumber(12);
  // RowText leaves out the trailing blank, so the cursor at column 5 is what shows that all four
  // characters were written.
  EXPECT_EQ(RowText(13), " 12");
  ExpectCursor(13, 5);
}

TEST_F(TextTest, CursorAndColourOutOfRangeFailAndLeaveTheStateAlone) {
  const struct {
    ScreenMode mode;
    int16_t row, col;
    bool valid;
  } moves[] = {
      {ScreenMode::Mode320x200, 25, 1, true},  {ScreenMode::Mode320x200, 24, 40, true},
      {ScreenMode::Mode320x200, 1, 1, true},   {ScreenMode::Mode320x200, 26, 1, false},
      {ScreenMode::Mode320x200, 0, 1, false},  {ScreenMode::Mode320x200, 1, 41, false},
      {ScreenMode::Mode320x200, 1, 0, false},  {ScreenMode::Mode320x200, -1, -1, false},
      {ScreenMode::Mode640x350, 25, 80, true}, {ScreenMode::Mode640x350, 1, 81, false},
  };
  for (const auto& m : moves) {
    PowerOn(m.mode);
    MoveTextCursor(7, 8);
    // FatalCodeOf gives -1 when the call returns normally. Column 41 is refused at 320x200 but
    // column 80 is accepted at 640x350, so the limit follows the mode.
    EXPECT_EQ(FatalCodeOf([&] { MoveTextCursor(m.row, m.col); }), m.valid ? -1 : 5)
        << m.row << "," << m.col;
    if (m.valid) {
      ExpectCursor(m.row, m.col);
    } else {  // the cursor stayed on row 7: the report starts on the row below it
      EXPECT_EQ(RowText(8).rfind("Illegal function call in module ZAPHIVE", 0), 0u) << RowText(8);
    }
  }
  const struct {
    int16_t c;
    bool valid;
  } colours[] = {{0, true}, {15, true}, {-1, false}, {16, false}};
  for (const auto& c : colours) {
    PowerOn(ScreenMode::Mode320x200);
    SetTextColour(6);
    EXPECT_EQ(FatalCodeOf([&] { SetTextColour(c.c); }), c.valid ? -1 : 5) << c.c;
    EXPECT_EQ(CurrentTextState().colour, c.valid ? c.c : 6);
  }
}

TEST_F(TextTest, CellsAreOpaqueGlyphsInTheTextColour) {
  for (ScreenMode mode : {ScreenMode::Mode320x200, ScreenMode::Mode640x350}) {
    PowerOn(mode);
    const int h = mode == ScreenMode::Mode320x200 ? 8 : 14;
    PaintScreen(9);
    SetTextColour(14);
    MoveTextCursor(3, 5);
    PrintText("A", false);
    const uint8_t* glyph = h == 8 ? kFont8x8['A'] : kFont8x14['A'];
    const Screen& s = CurrentScreen();
    for (int r = 0; r < h; ++r) {
      for (int i = 0; i < 8; ++i) {
        // The highest bit of a glyph byte is the leftmost pixel. Clear bits must come out as 0,
        // not as the paint 9, which is what makes the cell opaque.
        const int expected = (glyph[r] & (0x80 >> i)) ? 14 : 0;
        // Column 5 starts at x = 4 * 8 = 32, and row 3 at y = 2 * h, which is 16 or 28.
        ASSERT_EQ(s.Pixel(32 + i, 2 * h + r), expected) << i << "," << r;
      }
    }
    // The neighbours keep the paint.
    EXPECT_EQ(s.Pixel(31, 2 * h), 9);
    EXPECT_EQ(s.Pixel(40, 2 * h), 9);
    EXPECT_EQ(s.Pixel(32, 2 * h - 1), 9);
    EXPECT_EQ(s.Pixel(32, 3 * h), 9);
  }
}

}  // namespace
