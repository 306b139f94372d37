// A gamepad's aim and buttons: the crosshair's speed from the stick and the d-pad, the trigger
// as a button, and each button as what the program last asked the PC for.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hosts/shared/pad_aim.h"
#include "hosts/shared/pad_buttons.h"

namespace {

double Speed(PadVelocity v) {
  return std::hypot(v.x, v.y);
}

TEST(PadAim, TheStickRestsInItsDeadZoneAndCrossesThePictureInASecondAtFullDeflection) {
  // Worn sticks rest a little off centre: nothing moves.
  EXPECT_EQ(StickVelocity(0, 0), PadVelocity{});
  EXPECT_EQ(StickVelocity(3000, -3000), PadVelocity{});
  EXPECT_EQ(StickVelocity(static_cast<int>(32767 * kStickDeadZone), 0), PadVelocity{});
  // Full deflection: one picture a second, along the stick; y grows downwards.
  EXPECT_DOUBLE_EQ(StickVelocity(32767, 0).x, 1.0);
  EXPECT_DOUBLE_EQ(StickVelocity(-32768, 0).x, -1.0);
  EXPECT_DOUBLE_EQ(StickVelocity(0, 32767).y, 1.0);
  // A diagonal at full deflection is no faster than a straight push.
  EXPECT_NEAR(Speed(StickVelocity(32767, 32767)), 1.0, 1e-12);
  EXPECT_NEAR(StickVelocity(20000, -20000).x, -StickVelocity(20000, -20000).y, 1e-12);
}

TEST(PadAim, TheSpeedGrowsWithDeflectionSlowlyAtFirstForFineAim) {
  double last = 0;
  for (int value = 7000; value <= 32767; value += 1000) {
    const double speed = StickVelocity(value, 0).x;
    EXPECT_GT(speed, last) << value;
    last = speed;
  }
  // Half way past the dead zone: a quarter of full speed, not half.
  const int half = static_cast<int>(32767 * (kStickDeadZone + (1 - kStickDeadZone) / 2));
  EXPECT_NEAR(StickVelocity(half, 0).x, 0.25, 0.01);
}

TEST(PadAim, TheDpadStartsSlowAndReachesFullSpeedTheLongerItIsHeld) {
  EXPECT_EQ(DpadVelocity(0, 0, 5.0), PadVelocity{});
  EXPECT_DOUBLE_EQ(DpadVelocity(1, 0, 0.0).x, kDpadSlowest);
  EXPECT_LT(DpadVelocity(0, -1, kDpadRampSeconds / 2).y, -kDpadSlowest);
  EXPECT_DOUBLE_EQ(DpadVelocity(0, -1, kDpadRampSeconds).y, -1.0);
  EXPECT_DOUBLE_EQ(DpadVelocity(-1, 0, 60.0).x, -1.0);
  EXPECT_NEAR(Speed(DpadVelocity(1, 1, 60.0)), 1.0, 1e-12);
}

TEST(PadAim, TheTriggerGoesDownPastHalfAndUpUnderAQuarter) {
  EXPECT_FALSE(TriggerDown(16000, false));
  EXPECT_TRUE(TriggerDown(17000, false));
  // Held, it stays down through a slack pull, and lets go only well back.
  EXPECT_TRUE(TriggerDown(10000, true));
  EXPECT_FALSE(TriggerDown(7000, true));
  EXPECT_FALSE(TriggerDown(0, false));
}

struct ButtonCase {
  PadButton button;
  bool down;
  InputAsked asked;
  std::vector<HostEvent> events;
};

TEST(PadButtons, EachButtonBecomesWhatTheProgramLastAskedFor) {
  const HostEvent key_down = HostEvent::KeyDown();
  const ButtonCase cases[] = {
      // Aiming: A and the trigger are the left button; B and Start mean nothing.
      {PadButton::kA, true, InputAsked::kPointer, {HostEvent::Button(0, true)}},
      {PadButton::kA, false, InputAsked::kPointer, {HostEvent::Button(0, false)}},
      {PadButton::kTrigger, true, InputAsked::kPointer, {HostEvent::Button(0, true)}},
      {PadButton::kB, true, InputAsked::kPointer, {}},
      {PadButton::kStart, true, InputAsked::kPointer, {}},
      // Before the program asked for anything, as while aiming.
      {PadButton::kA, true, InputAsked::kNothing, {HostEvent::Button(0, true)}},
      // The timed pause: a key going down that types nothing.
      {PadButton::kA, true, InputAsked::kKeyDown, {key_down}},
      {PadButton::kB, true, InputAsked::kKeyDown, {key_down}},
      {PadButton::kStart, true, InputAsked::kKeyDown, {key_down}},
      {PadButton::kStart, false, InputAsked::kKeyDown, {}},
      // Keystrokes read: A types Y, B types N, Start is Enter.
      {PadButton::kA, true, InputAsked::kKeystroke, {key_down, HostEvent::Key({'Y', 0})}},
      {PadButton::kB, true, InputAsked::kKeystroke, {key_down, HostEvent::Key({'N', 0})}},
      {PadButton::kStart, true, InputAsked::kKeystroke, {key_down, HostEvent::Key({13, 0})}},
      {PadButton::kB, false, InputAsked::kKeystroke, {}},
      // The trigger is the button wherever it is pulled; A let go always lets the button go,
      // in case it went down while aiming.
      {PadButton::kTrigger, true, InputAsked::kKeystroke, {HostEvent::Button(0, true)}},
      {PadButton::kTrigger, false, InputAsked::kKeyDown, {HostEvent::Button(0, false)}},
      {PadButton::kA, false, InputAsked::kKeystroke, {HostEvent::Button(0, false)}},
      {PadButton::kNone, true, InputAsked::kPointer, {}},
  };
  for (const ButtonCase& c : cases) {
    std::vector<HostEvent> events;
    PadButtonEvents(c.button, c.down, c.asked, &events);
    EXPECT_EQ(events, c.events) << "button " << static_cast<int>(c.button)
                                << (c.down ? " down" : " up") << " asked "
                                << static_cast<int>(c.asked);
  }
}

}  // namespace
