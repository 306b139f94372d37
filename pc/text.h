// Text written into character cells of the graphics screen, with the adapter's character sets.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/text_cursor.h"

void SetTextColour(int16_t c);
void MoveTextCursor(int16_t row, int16_t col);
// Text is a byte string in the screen's code page 437.
void PrintText(std::string_view text, bool line_end);
void PrintNumber(int16_t n);
// Ends the line at the cursor, scrolling the viewport on row 24 (and from row 25).
void NewLine();
