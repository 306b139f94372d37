// The game's way down: the emulated PC's headers are there for it.
#include "pc/screen.h"
