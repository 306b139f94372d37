// After the man dies: the kills of the game, the record from the high-score file, a name entry
// when the record is beaten, and the question whether to play again.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "game/flow/game.h"
#include "game/flow/high_score_file.h"
#include "game/flow/keyboard.h"
#include "game/shared/game_state.h"
#include "pc/clock.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "pc/text.h"

namespace {

// Queued keys thrown away before the replay question is answered.
constexpr int kDiscardedKeys = 21;

void ShowHighScore() {
  SetTextColour(9);
  MoveTextCursor(10, 7);
  PrintText("* HIGHEST SCORE TO DATE *", true);
  MoveTextCursor(13, 1);
  // The name byte for byte, code 0 included: a first run shows 16 blank cells.
  std::string row(reinterpret_cast<const char*>(HighScoreRecord.HighName),
                  sizeof HighScoreRecord.HighName);
  row += " KILLED";
  PrintText(row, false);
  PrintNumber(HighScoreRecord.HighScore);
  PrintText("BEES", true);
}

void LineEnds(int n) {
  for (int i = 0; i < n; ++i) PrintText("", true);
}

// The first 16 characters of the name, padded with spaces.
void StoreName(std::string_view name) {
  std::memset(HighScoreRecord.HighName, ' ', sizeof HighScoreRecord.HighName);
  std::memcpy(HighScoreRecord.HighName, name.data(),
              std::min(name.size(), sizeof HighScoreRecord.HighName));
}

}  // namespace

void GameOverScreen() {
  ClearScreen();
  // Still in the colour the game last set.
  PrintText("You killed ", false);
  PrintNumber(TotalKills);
  PrintText(" Bees", true);
  WaitSeconds(1, ClockSeconds());

  OpenHighScoreFile();
  ReadHighScore();
  ShowHighScore();
  if (HighScoreRecord.HighScore < TotalKills) {
    LineEnds(2);
    SetTextColour(6);
    const std::string name = InputLine("YOU BEAT IT! Enter your name as HIGHEST ");
    StoreName(name);
    HighScoreRecord.HighScore = TotalKills;
    // The screen below shows what the file holds: this record, or a better one stored meanwhile.
    WriteBetterHighScore();
  }
  CloseHighScoreFile();

  ClearScreen();
  OpenHighScoreFile();
  ReadHighScore();
  ShowHighScore();
  CloseHighScoreFile();

  LineEnds(7);
  SetTextColour(2);
  PrintText("Want to try again, push {Y} ", true);

  for (int i = 0; i < kDiscardedKeys; ++i) PollKey();
  std::string replay_key;
  while (replay_key.empty()) replay_key = PollKey();
  if (replay_key == "Y" || replay_key == "y") return;
  EndProgram();
}
