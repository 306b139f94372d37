/*
 * Holds the one cursor and colour record that screen and text code share.
 */
#include "pc/text_cursor.h"

namespace {

TextState g_text;

}  // namespace

const TextState& CurrentTextState() {
  return g_text;
}

TextState& MutableTextState() {
  return g_text;
}

void ResetTextState() {
  g_text = TextState{};
}

// Keeps the colour, unlike ResetTextState.
void HomeTextCursor() {
  g_text.row = 1;
  g_text.column = 1;
}
