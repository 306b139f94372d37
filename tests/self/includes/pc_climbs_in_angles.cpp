// In angle brackets, climbing is refused as in quotes.
#include <pc/../game/flow/game.h>
