// The game's long-lived state, shared by the game flow, the bees and the player; the bee table
// is in bee_table.h.
#pragma once

#include <cstdint>

struct HighScoreRecordType {
  uint8_t HighName[16];
  int16_t HighScore;
};

extern float BeeStep;
extern int16_t MouseX, MouseY;
extern int16_t PressCount, PressX, PressY;
extern int16_t WaveKills, TotalKills;
extern float TurnTime;
extern int16_t PlayerDead;
extern HighScoreRecordType HighScoreRecord;

// Every global and the bee table back to its value when the program starts.
void ResetGameState();
