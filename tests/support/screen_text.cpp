/*
 * Recognises text by turning each character cell into a bitmap of lit pixels and comparing that
 * with the font's glyphs. The row functions build on the cell functions, and the overloads without
 * a screen argument look at the emulated screen at the moment of the call. Rows and columns count
 * from 1 throughout.
 */
#include "tests/support/screen_text.h"

#include "pc/font.h"
#include "pc/screen.h"

TextScreen CurrentTextScreen() {
  const Screen& s = CurrentScreen();
  // The result points at the screen's own pixels rather than holding a copy, so later drawing
  // shows through it.
  return {s.pixels, s.width, s.height, s.mode == ScreenMode::Mode640x350 ? 14 : 8};
}

char CellCharacter(const TextScreen& screen, int row, int column) {
  const int h = screen.cell_height;
  uint8_t ink[14] = {};
  for (int r = 0; r < h; ++r) {
    for (int i = 0; i < 8; ++i) {
      const int x = 8 * (column - 1) + i, y = h * (row - 1) + r;
      // Pixels beyond the right or bottom edge count as blank, so a cell that hangs over the
      // picture can still be read.
      if (x < screen.width && y < screen.height && screen.pixels[y * screen.width + x] != 0)
        ink[r] |= 0x80 >> i;
    }
  }
  const auto matches = [&](int code) {
    const uint8_t* glyph = h == 14 ? kFont8x14[code] : kFont8x8[code];
    for (int r = 0; r < h; ++r) {
      if (glyph[r] != ink[r]) return false;
    }
    return true;
  };
  // Printable codes go first so that a blank cell reads as a space (0x20) and not as glyph 0,
  // which looks the same.
  for (int code = 0x20; code < 0x7F; ++code) {
    if (matches(code)) return static_cast<char>(code);
  }
  for (int code = 0; code < 256; ++code) {
    if (matches(code)) return static_cast<char>(code);
  }
  return '?';
}

char CellCharacter(int row, int column) {
  return CellCharacter(CurrentTextScreen(), row, column);
}

int CellColour(int row, int column) {
  const TextScreen screen = CurrentTextScreen();
  int colour = 0;
  for (int r = 0; r < screen.cell_height; ++r) {
    for (int i = 0; i < 8; ++i) {
      const int c =
          screen.pixels[(screen.cell_height * (row - 1) + r) * screen.width + 8 * (column - 1) + i];
      if (c == 0) continue;
      // Background pixels were skipped above, so only two different ink colours in one cell lead
      // to -1.
      if (colour != 0 && c != colour) return -1;
      colour = c;
    }
  }
  return colour;
}

namespace {

std::string Cells(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.width / 8; ++column)
    text += CellCharacter(screen, row, column);
  return text;
}

}  // namespace

std::string RowText(const TextScreen& screen, int row) {
  std::string text = Cells(screen, row);
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

std::string RowText(int row) {
  return RowText(CurrentTextScreen(), row);
}

std::string FullRowText(int row) {
  return Cells(CurrentTextScreen(), row);
}

std::string FullRow(std::string text) {
  // This also cuts a text longer than 40 characters.
  text.resize(40, ' ');
  return text;
}

bool RowInColour(int row, int colour) {
  for (int column = 1; column <= CurrentTextScreen().width / 8; ++column) {
    const int c = CellColour(row, column);
    // Blank cells pass; a cell of mixed colours comes back as -1 and so fails for any real colour.
    if (c != 0 && c != colour) return false;
  }
  return true;
}
