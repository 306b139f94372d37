// The game's globals, created once and shared by the game flow, the bees and the player.
#include "game/shared/game_state.h"

#include <cstring>

#include "game/shared/bee_table.h"

float BeeStep;
int16_t MouseX, MouseY;
int16_t PressCount, PressX, PressY;
int16_t WaveKills, TotalKills;
float TurnTime;
int16_t PlayerDead;
HighScoreRecordType HighScoreRecord;

void ResetGameState() {
  for (int k = 0; k < 4; ++k) BeeX[k] = BeeY[k] = BeeFrame[k] = BeeAlive[k] = 0.0f;
  BeeStep = 0.0f;
  MouseX = MouseY = 0;
  PressCount = PressX = PressY = 0;
  WaveKills = TotalKills = 0;
  TurnTime = 0.0f;
  PlayerDead = 0;
  std::memset(&HighScoreRecord, 0, sizeof HighScoreRecord);
}
