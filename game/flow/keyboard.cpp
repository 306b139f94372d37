// The game's two keyboard reads: a key without waiting, and a line typed with echo from which
// one text item is taken.
#include "game/flow/keyboard.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/keyboard_queue.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "pc/text.h"
#include "pc/tones.h"
#include "status/exit_status.h"

namespace {

constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
// Longest line the entry holds; further keys are refused with the bell.
constexpr std::size_t kMaxLineLength = 255;

int TextColumns() {
  return CurrentScreen().width / 8;
}

Keystroke WaitForKeystroke() {
  Keystroke key;
  while (!ReadKeystroke(&key)) {
  }
  return key;
}

// Erases the cell of the character before the cursor and leaves the cursor on it.
void EraseCharacterBeforeCursor() {
  const TextState& state = CurrentTextState();
  int row = state.row;
  int column = state.column - 1;
  if (column < 1) {
    // The character sits at the end of the previous row, unless scrolling took that row away.
    if (row <= 1) return;
    --row;
    column = TextColumns();
  }
  MoveTextCursor(static_cast<int16_t>(row), static_cast<int16_t>(column));
  PrintText(" ", false);
  MoveTextCursor(static_cast<int16_t>(row), static_cast<int16_t>(column));
}

// Reads keys with echo until Enter; the line end is left to the caller.
std::string ReadEchoedLine() {
  std::string line;
  for (;;) {
    const Keystroke key = WaitForKeystroke();
    const uint8_t c = key.character;
    if (c == kEnter) return line;
    // The break key ends the program as closing the window does, before anything is written.
    if (c == kCtrlC) throw ProgramEnd{kExitNormal, 0};
    if (c == kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        EraseCharacterBeforeCursor();
      }
      continue;
    }
    // Other control codes, and keys without a character, do nothing.
    if (c < 32) continue;
    if (line.size() >= kMaxLineLength) {
      RingBell();
      continue;
    }
    line.push_back(static_cast<char>(c));
    PrintText(std::string_view(&line.back(), 1), false);
  }
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Takes the one text item from the line; false when something other than blanks follows it.
bool TakeItem(const std::string& line, std::string* item) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string::npos) {
      *item = line.substr(i + 1);
      return true;
    }
    *item = line.substr(i + 1, close - i - 1);
    for (std::size_t j = close + 1; j < line.size(); ++j) {
      if (!IsBlank(line[j])) return false;
    }
    return true;
  }
  const std::size_t comma = line.find(',', i);
  std::string text = line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  *item = text;
  return comma == std::string::npos;
}

}  // namespace

std::string PollKey() {
  Keystroke key;
  if (!ReadKeystroke(&key)) return "";
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  return std::string{'\0', static_cast<char>(key.scan)};
}

std::string InputLine(std::string_view prompt) {
  for (;;) {
    PrintText(prompt, false);
    const std::string line = ReadEchoedLine();
    NewLine();
    std::string item;
    if (TakeItem(line, &item)) return item;
    NewLine();
    PrintText("Redo from start", true);
  }
}
