// Between a place in the window and the mouse driver's units: the letter-boxed picture spans the
// whole driver range, and places outside it clamp to the nearest edge.
#pragma once

#include "hosts/shared/letterbox.h"

// The picture's box in window coordinates, which differ from drawable pixels on HiDPI screens.
struct WindowBox {
  double x = 0, y = 0, w = 1, h = 1;
};

WindowBox BoxInWindow(const PixelRect& drawable_box, int drawable_w, int drawable_h, int window_w,
                      int window_h);

struct DriverPoint {
  int x, y;
  bool operator==(const DriverPoint&) const = default;
};

// The driver unit under the window pixel (wx, wy), clamped to 0..max_x, 0..max_y.
DriverPoint WindowToDriver(double wx, double wy, const WindowBox& box, int max_x, int max_y);

// A window pixel inside driver unit (x, y); WindowToDriver maps it back to (x, y) whenever a
// window pixel is no larger than a driver unit.
struct WindowPoint {
  int x, y;
  bool operator==(const WindowPoint&) const = default;
};
WindowPoint DriverToWindow(int x, int y, const WindowBox& box, int max_x, int max_y);
