/*
 * Integer arithmetic that fits a 4:3 box into a drawable and derives window sizes from it.
 * DefaultWindowSize reuses the fitting for small desktops; the two bounding functions treat a
 * limit of zero or less as none.
 */
#include "hosts/shared/letterbox.h"

#include <algorithm>
#include <cstdint>

Letterbox FitLetterbox(int drawable_w, int drawable_h, int screen_w, int screen_h) {
  Letterbox fit;
  if (drawable_w <= 0 || drawable_h <= 0) return fit;
  // Width-bound when the drawable is at least as wide as 4:3, height-bound otherwise; the
  // products are widened so a huge drawable cannot overflow.
  int64_t w = drawable_w, h = drawable_h;
  if (w * 3 >= h * 4) {
    // Rounds to the nearest pixel. A drawable of 1920 x 1080 gives 4321 / 3 = 1440, so the box
    // starts at x = 240.
    w = (h * 4 + 1) / 3;
  } else {
    h = (w * 3 + 2) / 4;
  }
  w = std::clamp<int64_t>(w, 1, drawable_w);
  h = std::clamp<int64_t>(h, 1, drawable_h);
  fit.box = {static_cast<int>((drawable_w - w) / 2), static_cast<int>((drawable_h - h) / 2),
             static_cast<int>(w), static_cast<int>(h)};
  if (screen_w > 0 && screen_h > 0) {
    // The axes scale apart: a 320 x 200 screen in a 1440 x 1080 box gets 4 across and 5 down. A
    // box smaller than the screen still gets 1.
    fit.scale_x = std::max(1, fit.box.w / screen_w);
    fit.scale_y = std::max(1, fit.box.h / screen_h);
  }
  return fit;
}

WindowSize DefaultWindowSize(int desktop_w, int desktop_h) {
  constexpr int kWidth = 960, kHeight = 720;
  if (desktop_w <= 0 || desktop_h <= 0) return {kWidth, kHeight};
  if (desktop_w >= kWidth && desktop_h >= kHeight) return {kWidth, kHeight};
  // A 1024 x 600 desktop gives 800 x 600.
  const Letterbox fit = FitLetterbox(desktop_w, desktop_h, 4, 3);
  return {std::max(fit.box.w, 4), std::max(fit.box.h, 3)};
}

WindowSize LimitWindowSize(WindowSize bound, int max_texture_w, int max_texture_h) {
  const auto lower = [](int limit, int other) {
    if (other <= 0) return limit;
    return limit <= 0 ? other : std::min(limit, other);
  };
  return {lower(bound.w, max_texture_w), lower(bound.h, max_texture_h)};
}

WindowSize BoundedWindowSize(int w, int h, WindowSize bound) {
  return {bound.w > 0 ? std::min(w, bound.w) : w, bound.h > 0 ? std::min(h, bound.h) : h};
}
