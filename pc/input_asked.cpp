#include "pc/input_asked.h"

namespace {

// The game's thread only, as are the PC's devices.
InputAsked g_asked = InputAsked::kNothing;

}  // namespace

void NoteInputAsked(InputAsked asked) {
  g_asked = asked;
}

InputAsked LastInputAsked() {
  return g_asked;
}

void ResetInputAsked() {
  g_asked = InputAsked::kNothing;
}
