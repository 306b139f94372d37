// Within the game too: the bees sit below the flow that calls them.
#include "game/flow/game.h"
