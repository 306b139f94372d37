// How fast a gamepad moves the crosshair: slowly near the stick's centre for fine aim, faster
// with its deflection, the whole picture in a second at full deflection; the d-pad, which has no
// deflection, speeds up the same way the longer it is held. Pure arithmetic.
#pragma once

// In picture widths (x) and heights (y) per second.
struct PadVelocity {
  double x = 0, y = 0;
  bool operator==(const PadVelocity&) const = default;
};

// Stick axes from -32768 to 32767 (y grows downwards); the dead zone round the centre, where
// worn sticks rest, gives nothing.
PadVelocity StickVelocity(int axis_x, int axis_y);
inline constexpr double kStickDeadZone = 0.2;  // of full deflection

// The d-pad held towards (dx, dy), each -1, 0 or 1, for `held_seconds`.
PadVelocity DpadVelocity(int dx, int dy, double held_seconds);
inline constexpr double kDpadSlowest = 0.1;       // picture a second, at the first moment
inline constexpr double kDpadRampSeconds = 0.75;  // until it is at full speed

// The analogue trigger as a button: down past half its travel, up again under a quarter.
bool TriggerDown(int value, bool was_down);
