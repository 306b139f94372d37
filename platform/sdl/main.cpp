// The zaphive program: the game on the real PC.
#include "game/game.h"
#include "platform/sdl/sdl_host.h"

int main() {
  return RunOnSdl(RunZaphive);
}
