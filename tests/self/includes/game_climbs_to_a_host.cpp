// Climbing out of the game with ".." is refused, even from one of its own folders.
#include "game/bees/../../hosts/sdl/speaker.h"
