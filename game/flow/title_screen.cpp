// The title: the game's name, the credit for the picture editor and the one-line instruction,
// shown until a key goes down or about 12 seconds pass.
#include <cstdint>

#include "game/flow/game.h"
#include "pc/screen.h"
#include "pc/text.h"
#include "pc/tones.h"

namespace {

void LineEnds(int n) {
  for (int i = 0; i < n; ++i) PrintText("", true);
}

}  // namespace

void TitleScreen() {
  SetScreenMode(ScreenMode::Mode320x200);
  ClearScreen();

  SetTextColour(4);
  MoveTextCursor(10, 7);
  PrintText("     * ZAPHIVE *", true);
  LineEnds(7);

  SetTextColour(15);
  PrintText("  All graphics in this program were", true);
  LineEnds(1);
  PrintText("        made with ", false);

  // The editor's name, each letter group in its own colour.
  struct Letters {
    const char* text;
    int16_t colour;
  };
  static constexpr Letters kEditorName[] = {{"TI", 6}, {"N", 14}, {"T", 7},
                                            {"U", 2},  {"R", 5},  {"A", 1}};
  for (const Letters& group : kEditorName) {
    SetTextColour(group.colour);
    PrintText(group.text, false);
  }
  // From row 20 these scroll the viewport twice, and the instruction's line end once more.
  LineEnds(6);

  SetTextColour(15);
  PrintText("Shoot Bees with Mouse, protect the man.", true);

  // A key that cuts the pause short stays queued for the name entry.
  SleepSeconds(12);
}
