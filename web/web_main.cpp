// The zaphive program as a web page: the game on the page's host. The game, the page's host and
// the recordings meet only here.
#include "game/flow/game.h"
#include "hosts/web/run_in_page.h"

int main() {
  return RunInPage(RunZaphive);
}
