// The game must not reach past the emulated PC into a host.
#include "hosts/sdl/speaker.h"
