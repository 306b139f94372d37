/*
 * Turns pad readings into crosshair velocities and a trigger state without keeping anything
 * between calls, so the caller passes in the hold time and the previous trigger state.
 */
#include "hosts/shared/pad_aim.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFullAxis = 32767.0;

}  // namespace

PadVelocity StickVelocity(int axis_x, int axis_y) {
  const double x = std::clamp(axis_x / kFullAxis, -1.0, 1.0);
  const double y = std::clamp(axis_y / kFullAxis, -1.0, 1.0);
  const double r = std::hypot(x, y);
  if (r <= kStickDeadZone) return {};
  // Squared past the dead zone: a small push aims finely, a full one crosses the picture.
  const double t = std::min(1.0, (r - kStickDeadZone) / (1.0 - kStickDeadZone));
  // Deflection 0.6 gives t = 0.5 and speed 0.25.
  const double speed = t * t;
  return {speed * x / r, speed * y / r};
}

PadVelocity DpadVelocity(int dx, int dy, double held_seconds) {
  if (dx == 0 && dy == 0) return {};
  const double ramp = std::clamp(held_seconds / kDpadRampSeconds, 0.0, 1.0);
  const double speed = kDpadSlowest + (1.0 - kDpadSlowest) * ramp;
  const double length = std::hypot(dx, dy);
  // Dividing by the length keeps diagonals no faster than straight moves.
  return {speed * dx / length, speed * dy / length};
}

bool TriggerDown(int value, bool was_down) {
  // Between 8191 and 16383 the old state holds, so a wavering trigger does not chatter.
  return was_down ? value >= 32767 / 4 : value > 32767 / 2;
}
