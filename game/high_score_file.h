// BEEHIGH.SCR in the current directory: one 18-byte record, 16 name bytes and a little-endian
// signed 16-bit score.
#pragma once

void OpenHighScoreFile();
void ReadHighScore();
void WriteHighScore();
void CloseHighScoreFile();
