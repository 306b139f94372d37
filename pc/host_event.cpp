/*
 * Routes each host event to the mouse or keyboard state, and separately advances the tone player
 * by a bounded number of ticks.
 */
#include "pc/host_event.h"

#include "pc/mouse_driver.h"
#include "pc/program_end.h"
#include "pc/tones.h"
#include "status/exit_status.h"

void ApplyHostEvent(const HostEvent& event) {
  switch (event.kind) {
    case HostEvent::Kind::kPointer:
      Mouse().MoveTo(event.x, event.y);
      break;
    case HostEvent::Kind::kButton:
      Mouse().Button(event.button, event.down);
      break;
    case HostEvent::Kind::kKeyDown:
      Keyboard().KeyWentDown();
      break;
    case HostEvent::Kind::kKey:
      Keyboard().Push(event.key);
      break;
    case HostEvent::Kind::kClose:
      // Thrown during a fatal report's key wait, this is caught there and the error's code stands.
      throw ProgramEnd{kExitNormal, 0};
  }
}

int64_t RunToneTicks(int64_t ticks) {
  TonePlayer& tones = Tones();
  int64_t ran = 0;
  // Tested before each tick: if the timer stops during the fourth of 10, the result is 4.
  while (ran < ticks && tones.TimerRunning()) {
    tones.Tick();
    ++ran;
  }
  return ran;
}
