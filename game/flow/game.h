// The game flow: start-up, one game, the death sequence, the title and game-over screens.
#pragma once

#include <functional>

#include "pc/host.h"

// The whole program on the given host: start-up, title, games until the player stops. Returns
// the exit status (0 for the normal end, the error code after a fatal error).
int RunZaphive(Host& host);

// Runs a part of the program until the program ends, however it ends: the record file closed and
// a failure reported. The exit status, or -1 when the part returned.
int RunToTheEnd(const std::function<void()>& part);

// Sets up one game and runs its turn loop until the man is dead.
void StartGame();
void TurnLoop();
void TitleScreen();
// Returns when the player asks for another game; otherwise ends the program.
void GameOverScreen();
