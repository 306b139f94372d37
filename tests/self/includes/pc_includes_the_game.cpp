// The emulated PC knows nothing of the game above it.
#include "game/flow/game.h"
