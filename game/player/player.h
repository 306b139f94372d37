// The player's time slice after each bee step, and the mouse procedures over the driver.
#pragma once

#include <cstdint>

void PlayerTurn();

void MouseStatus(int16_t& leftDown, int16_t& rightDown, int16_t& x, int16_t& y);
void MousePressInfo(int16_t& count, int16_t& x, int16_t& y);
void MouseSetPos(int16_t& x, int16_t& y);
