// What the program last asked the PC for: the mouse driver, a key going down (the timed pause)
// or a keystroke; nothing after power-on.
#include "pc/input_asked.h"

#include <gtest/gtest.h>

#include "hosts/sim/sim_host.h"
#include "pc/keyboard_queue.h"
#include "pc/mouse_driver.h"
#include "pc/power_on.h"
#include "pc/screen.h"
#include "pc/tones.h"

namespace {

TEST(InputAsked, EachWayTheProgramReadsInputIsNotedAndPowerOnForgetsIt) {
  SimHost host;
  StartPc(host);
  SetScreenMode(ScreenMode::Mode320x200);
  EXPECT_EQ(LastInputAsked(), InputAsked::kNothing);
  Keystroke key;
  ReadKeystroke(&key);
  EXPECT_EQ(LastInputAsked(), InputAsked::kKeystroke);
  for (int16_t function : {3, 4, 5}) {
    ReadKeystroke(&key);
    int16_t ax = function, bx = 0, cx = 328, dx = 128;
    MouseCall(ax, bx, cx, dx);
    EXPECT_EQ(LastInputAsked(), InputAsked::kPointer) << "function " << function;
  }
  // A function the game never calls asks nothing.
  ReadKeystroke(&key);
  int16_t ax = 1, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(LastInputAsked(), InputAsked::kKeystroke);
  SleepSeconds(1);
  EXPECT_EQ(LastInputAsked(), InputAsked::kKeyDown);
  StartPc(host);
  EXPECT_EQ(LastInputAsked(), InputAsked::kNothing);
}

}  // namespace
