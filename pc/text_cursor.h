// The adapter's text cursor: where the character writer puts the next character, and in which
// colour. A mode change and a screen clear move it, so it lives below both the screen and text.
#pragma once

struct TextState {
  int row = 1;      // 1..25
  int column = 1;   // 1..C+1; C+1 marks a row filled by the previous character
  int colour = 15;  // 0..15
};

const TextState& CurrentTextState();
TextState& MutableTextState();

// Back to the state a mode change leaves: colour 15, cursor at row 1, column 1.
void ResetTextState();
// Cursor to row 1, column 1 (ClearScreen does this).
void HomeTextCursor();
