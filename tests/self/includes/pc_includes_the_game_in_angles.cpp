// Angle brackets are read as quotes are: the PC knows nothing of the game above it.
#include <game/flow/game.h>
