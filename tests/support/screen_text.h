// Reading text back from a screen's pixels: the character and colour of a character cell and the
// text of a row, on the emulated screen or on any picture of it (a window's screenshot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Colour indexes row by row, and the height of a character cell on them (8 or 14).
struct TextScreen {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int cell_height = 8;
};

// The emulated screen as it is now, with the cell height of its mode.
TextScreen CurrentTextScreen();

// The character in the cell at (row, column), 1-based: any nonzero pixel is ink, and the glyph
// of the matching character set must match exactly. ' ' for a cell with no ink (glyphs 0, 32
// and 255 all look like that), '?' for one that matches no glyph; printable ASCII wins over
// look-alikes elsewhere in the set.
char CellCharacter(const TextScreen& screen, int row, int column);
char CellCharacter(int row, int column);

// The colour of the cell's ink; 0 for a blank cell, -1 when its pixels differ.
int CellColour(int row, int column);

// Every cell of a row, blank ones as spaces, trailing blanks dropped.
std::string RowText(const TextScreen& screen, int row);
std::string RowText(int row);

// Every cell of the row, trailing blanks kept: 40 characters on the 320x200 screen.
std::string FullRowText(int row);

// The text padded with spaces to a full 40-column row, to compare with FullRowText.
std::string FullRow(std::string text);

// Every lit cell of the row in the one colour given.
bool RowInColour(int row, int colour);
