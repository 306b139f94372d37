/*
 * Converts places between window pixels and driver units, each axis on its own, after BoxInWindow
 * has rescaled the picture's box from drawable pixels to window coordinates.
 */
#include "hosts/shared/pointer_mapping.h"

#include <algorithm>
#include <cmath>

WindowBox BoxInWindow(const PixelRect& drawable_box, int drawable_w, int drawable_h, int window_w,
                      int window_h) {
  const double kx = drawable_w > 0 ? static_cast<double>(window_w) / drawable_w : 1.0;
  const double ky = drawable_h > 0 ? static_cast<double>(window_h) / drawable_h : 1.0;
  // The tiny minimum keeps ToUnit from dividing by zero when the box is empty.
  return {drawable_box.x * kx, drawable_box.y * ky, std::max(drawable_box.w * kx, 1e-9),
          std::max(drawable_box.h * ky, 1e-9)};
}

namespace {

// Window pixels are sampled at their centres, so a pixel belongs to the unit its centre is in.
int ToUnit(double pixel, double start, double length, int max_unit) {
  // With 320 units over 640 pixels from 0, pixel 100 gives 100.5 * 320 / 640 = 50.25, so unit 50.
  const double unit = std::floor((pixel + 0.5 - start) * (max_unit + 1) / length);
  return static_cast<int>(std::clamp(unit, 0.0, static_cast<double>(max_unit)));
}

int ToPixel(int unit, double start, double length, int max_unit) {
  unit = std::clamp(unit, 0, max_unit);
  // Aims at the unit's middle: unit 50 of that example gives pixel 101, which ToUnit maps back to
  // 50.
  return static_cast<int>(std::floor(start + (unit + 0.5) * length / (max_unit + 1)));
}

}  // namespace

DriverPoint WindowToDriver(double wx, double wy, const WindowBox& box, int max_x, int max_y) {
  return {ToUnit(wx, box.x, box.w, max_x), ToUnit(wy, box.y, box.h, max_y)};
}

WindowPoint DriverToWindow(int x, int y, const WindowBox& box, int max_x, int max_y) {
  return {ToPixel(x, box.x, box.w, max_x), ToPixel(y, box.y, box.h, max_y)};
}
