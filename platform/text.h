// Text written into character cells of the graphics screen, with the adapter's character sets.
#pragma once

#include <cstdint>
#include <string_view>

struct TextState {
  int row = 1;      // 1..25
  int column = 1;   // 1..C+1; C+1 marks a row filled by the previous character
  int colour = 15;  // 0..15
};

const TextState& CurrentTextState();

// Back to the state a mode change leaves: colour 15, cursor at row 1, column 1.
void ResetTextState();
// Cursor to row 1, column 1 (ClearScreen does this).
void HomeTextCursor();

void SetTextColour(int16_t c);
void MoveTextCursor(int16_t row, int16_t col);
// Text is a byte string in the screen's code page 437.
void PrintText(std::string_view text, bool line_end);
void PrintNumber(int16_t n);
// Ends the line at the cursor, scrolling the viewport on row 24 (and from row 25).
void NewLine();
