// BEEHIGH.SCR in the current directory: one 18-byte record, 16 name bytes and a little-endian
// signed 16-bit score.
#pragma once

void OpenHighScoreFile();
void ReadHighScore();
void WriteHighScore();
// WriteHighScore while the record's score still beats the one the file holds, which another
// game of the same folder may have raised since it was read; false when that record is kept.
bool WriteBetterHighScore();
void CloseHighScoreFile();
