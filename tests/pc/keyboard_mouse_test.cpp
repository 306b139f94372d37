// The keyboard buffer and the mouse driver as the host fills them and the game reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "hosts/sim/sim_host.h"
#include "pc/keyboard_queue.h"
#include "pc/mouse_driver.h"
#include "pc/power_on.h"
#include "pc/screen.h"

namespace {

class KeyboardMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartPc(host_);
    SetScreenMode(ScreenMode::Mode320x200);
  }
  SimHost host_;
};

TEST_F(KeyboardMouseTest, FullBufferDropsTheSixteenthKey) {
  KeyboardQueue& keys = Keyboard();
  // Start off the front of the ring so the order is checked across its wrap.
  for (int i = 0; i < 5; ++i) keys.Push({'.', 0});
  keys.Clear();
  EXPECT_EQ(keys.Count(), 0);
  for (int i = 0; i < KeyboardQueue::kCapacity; ++i) {
    EXPECT_TRUE(keys.Push({static_cast<uint8_t>('a' + i), static_cast<uint8_t>(i)})) << i;
  }
  EXPECT_FALSE(keys.Push({'z', 0}));
  EXPECT_EQ(keys.Count(), 15);
  Keystroke key{};
  for (int i = 0; i < KeyboardQueue::kCapacity; ++i) {
    ASSERT_TRUE(keys.Take(&key));
    EXPECT_EQ(key.character, 'a' + i);
    EXPECT_EQ(key.scan, i);
  }
  EXPECT_FALSE(keys.Take(&key)) << "the dropped key never arrives";
}

TEST_F(KeyboardMouseTest, ReadKeystrokePollsTheHostFirst) {
  host_.KeyAt(0, 0, 0x3B);  // F1: no character, a scan code
  EXPECT_EQ(Keyboard().Count(), 0);
  Keystroke key{};
  ASSERT_TRUE(ReadKeystroke(&key));
  EXPECT_EQ(key.character, 0);
  EXPECT_EQ(key.scan, 0x3B);
  EXPECT_FALSE(ReadKeystroke(&key));
  // Key-downs are counted apart from the keystrokes they type.
  const uint32_t downs = Keyboard().KeyDownCount();
  Keyboard().KeyWentDown();
  EXPECT_EQ(Keyboard().KeyDownCount(), downs + 1);
  EXPECT_EQ(Keyboard().Count(), 0);
}

int16_t PressCount(int button = 0) {
  int16_t mask, count, x, y;
  Mouse().PressInfo(button, &mask, &count, &x, &y);
  return count;
}

TEST_F(KeyboardMouseTest, PressesCountOnTheWayDown) {
  MouseDriver& mouse = Mouse();
  mouse.Button(0, true);
  mouse.Button(0, false);
  mouse.Button(0, true);
  mouse.Button(0, false);
  EXPECT_EQ(PressCount(), 2);
  EXPECT_EQ(PressCount(), 0) << "the query resets the count";

  mouse.Button(0, true);
  mouse.Button(0, true);  // held, reported again
  EXPECT_EQ(PressCount(), 1);
  mouse.Button(0, false);
  EXPECT_EQ(PressCount(), 0) << "letting go is no press";

  mouse.Button(1, true);
  EXPECT_EQ(PressCount(0), 0);
  EXPECT_EQ(PressCount(1), 1) << "each button counts its own";
}

// The press keeps the place where the button went down, not where the pointer is now.
TEST_F(KeyboardMouseTest, PressRemembersWhereItHappened) {
  MouseDriver& mouse = Mouse();
  mouse.MoveTo(100, 50);
  mouse.Button(0, true);
  mouse.MoveTo(300, 150);
  mouse.Button(0, false);
  int16_t mask, count, x, y;
  mouse.PressInfo(0, &mask, &count, &x, &y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  mouse.Status(&mask, &x, &y);
  EXPECT_EQ(mask, 0);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 150);
}

TEST_F(KeyboardMouseTest, PositionIsClampedToTheModesRange) {
  struct Case {
    ScreenMode mode;
    int x, y;
    int16_t want_x, want_y;
  };
  const Case cases[] = {
      {ScreenMode::Mode320x200, 700, 250, 639, 199}, {ScreenMode::Mode320x200, -5, -1, 0, 0},
      {ScreenMode::Mode320x200, 639, 199, 639, 199}, {ScreenMode::Mode640x350, 700, 250, 639, 250},
      {ScreenMode::Mode640x350, 10, 400, 10, 349},
  };
  for (const Case& c : cases) {
    SetScreenMode(c.mode);
    Mouse().MoveTo(c.x, c.y);
    int16_t mask, x, y;
    Mouse().Status(&mask, &x, &y);
    EXPECT_EQ(x, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(y, c.want_y) << c.x << "," << c.y;
  }
}

// The driver takes the range of each mode the adapter enters, and the pointer stays inside it.
TEST_F(KeyboardMouseTest, AModeChangeKeepsThePointerInTheNewRange) {
  SetScreenMode(ScreenMode::Mode640x350);
  Mouse().MoveTo(500, 300);
  SetScreenMode(ScreenMode::Mode320x200);
  int16_t mask, x, y;
  Mouse().Status(&mask, &x, &y);
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 199);
  EXPECT_EQ(Mouse().MaxY(), 199);
  SetScreenMode(ScreenMode::Mode640x350);
  EXPECT_EQ(Mouse().MaxY(), 349);
  Mouse().Status(&mask, &x, &y);
  EXPECT_EQ(y, 199) << "a wider range moves nothing";
}

// The three driver functions over the register interface, and an unknown one.
TEST_F(KeyboardMouseTest, MouseCallFunctions) {
  Mouse().MoveTo(40, 60);
  Mouse().Button(0, true);
  Mouse().Button(1, true);

  int16_t ax = 3, bx = 77, cx = -1, dx = -1;
  MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(std::vector<int16_t>({ax, bx, cx, dx}), std::vector<int16_t>({3, 3, 40, 60}));

  ax = 4, bx = 0, cx = 328, dx = 128;
  MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(std::vector<int16_t>({ax, bx, cx, dx}), std::vector<int16_t>({4, 0, 328, 128}));
  EXPECT_EQ(host_.warps, (std::vector<std::pair<int, int>>{{328, 128}}));
  ax = 3;
  MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(cx, 328);
  EXPECT_EQ(dx, 128);

  Mouse().Button(0, false);
  ax = 5, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  // Mask now right only, one left press, made at 40, 60.
  EXPECT_EQ(std::vector<int16_t>({ax, bx, cx, dx}), std::vector<int16_t>({2, 1, 40, 60}));
  ax = 5, bx = 0;
  MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(bx, 0);

  ax = 7, bx = 1, cx = 2, dx = 3;
  MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(std::vector<int16_t>({ax, bx, cx, dx}), std::vector<int16_t>({7, 1, 2, 3}));
}

}  // namespace
