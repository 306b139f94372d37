// The game's three mouse procedures over the driver's generic call. Each keeps the registers
// its caller does not supply in variables of its own and drops what the driver leaves there.
#include "game/player/player.h"
#include "pc/mouse_driver.h"

void MouseStatus(int16_t& leftDown, int16_t& rightDown, int16_t& x, int16_t& y) {
  int16_t function = 3;
  int16_t buttons = 0;
  MouseCall(function, buttons, x, y);
  leftDown = (buttons & 1) != 0 ? -1 : 0;
  rightDown = (buttons & 2) != 0 ? -1 : 0;
}

void MousePressInfo(int16_t& count, int16_t& x, int16_t& y) {
  count = 0;  // the left button
  int16_t function = 5;
  MouseCall(function, count, x, y);
}

void MouseSetPos(int16_t& x, int16_t& y) {
  int16_t function = 4;
  int16_t unused = 0;
  MouseCall(function, unused, x, y);
}
