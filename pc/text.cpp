#include "pc/text.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/fatal.h"
#include "pc/font.h"
#include "pc/screen_internal.h"

namespace {

// The cursor is the adapter's; text only moves it.
TextState& Cursor() {
  return MutableTextState();
}

constexpr int kRows = 25;
// The text viewport is rows 1..kViewportBottom; row 25 below it never scrolls.
constexpr int kViewportBottom = 24;

// The machine's text mode has 80 columns too; nothing is drawn in it.
int Columns() {
  return CurrentScreen().mode == ScreenMode::Mode320x200 ? 40 : 80;
}
int CellHeight() {
  return CurrentScreen().mode == ScreenMode::Mode320x200 ? 8 : 14;
}

// The character writer repaints the whole cell: glyph in the text colour, the rest colour 0.
void DrawCharacter(uint8_t character) {
  Screen& s = MutableScreen();
  const int h = CellHeight();
  const int x0 = 8 * (Cursor().column - 1), y0 = h * (Cursor().row - 1);
  if (x0 + 8 > s.width || y0 + h > s.height) return;
  const uint8_t* glyph = h == 8 ? kFont8x8[character] : kFont8x14[character];
  const uint8_t colour = static_cast<uint8_t>(Cursor().colour);
  MarkRowsWritten(y0, y0 + h);
  for (int r = 0; r < h; ++r) {
    uint8_t* dst = s.pixels + static_cast<std::size_t>(y0 + r) * s.width + x0;
    const uint64_t pixels = kSpread[glyph[r]] * colour;  // 0 or 1 a byte: no carries
    std::memcpy(dst, &pixels, 8);
  }
}

// Text rows 2..24 move up one row over the full width, pictures and all; row 24 is cleared.
void ScrollViewport() {
  Screen& s = MutableScreen();
  if (s.width == 0) return;
  const std::size_t row_bytes = static_cast<std::size_t>(CellHeight()) * s.width;
  std::memmove(s.pixels, s.pixels + row_bytes, (kViewportBottom - 1) * row_bytes);
  std::memset(s.pixels + (kViewportBottom - 1) * row_bytes, 0, row_bytes);
  MarkRowsWritten(0, kViewportBottom * CellHeight());
}

}  // namespace

void SetTextColour(int16_t c) {
  if (c < 0 || c > 15) FatalError(kIllegalFunctionCall);
  Cursor().colour = c;
}

void MoveTextCursor(int16_t row, int16_t col) {
  if (row < 1 || row > kRows || col < 1 || col > Columns()) FatalError(kIllegalFunctionCall);
  Cursor().row = row;
  Cursor().column = col;
}

void NewLine() {
  Cursor().column = 1;
  if (Cursor().row >= kViewportBottom) {
    Cursor().row = kViewportBottom;
    ScrollViewport();
  } else {
    ++Cursor().row;
  }
}

void PrintText(std::string_view text, bool line_end) {
  const int columns = Columns();
  // A text that does not fit in what is left of the row starts on a new one.
  if (static_cast<int>(text.size()) > columns - Cursor().column + 1 && Cursor().column != 1)
    NewLine();
  for (char c : text) {
    if (Cursor().column > columns) NewLine();
    DrawCharacter(static_cast<uint8_t>(c));
    ++Cursor().column;
  }
  if (line_end) NewLine();
}

void PrintNumber(int16_t n) {
  std::string text(1, n < 0 ? '-' : ' ');
  text += std::to_string(std::abs(static_cast<int>(n)));
  text += ' ';
  PrintText(text, false);
}
