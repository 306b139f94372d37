// The game flow: start-up, one game, the death sequence, the title and game-over screens.
#pragma once

#include "platform/host.h"

// The whole program on the given host: start-up, title, games until the player stops. Returns
// the exit status (0 for the normal end, the error code after a fatal error).
int RunZaphive(Host& host);

// Sets up one game and runs its turn loop until the man is dead.
void StartGame();
void TurnLoop();
void TitleScreen();
// Returns when the player asks for another game; otherwise ends the program.
void GameOverScreen();
