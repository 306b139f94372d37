// Where the emulated screen lands in the window: a centred 4:3 picture (both modes had tall
// pixels on their monitor), reached by a sharp integer enlargement and then a smooth stretch of
// whatever is left, with black bars round it. Pure arithmetic, so it can be checked headless.
#pragma once

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

struct Letterbox {
  PixelRect box;    // the 4:3 picture inside the drawable, in drawable pixels
  int scale_x = 1;  // nearest-neighbour factors applied first, each at least 1
  int scale_y = 1;
  bool operator==(const Letterbox&) const = default;
};

// The largest centred 4:3 box in a drawable of the given size, and for each axis the largest
// whole multiple of the screen that fits inside that box.
Letterbox FitLetterbox(int drawable_w, int drawable_h, int screen_w, int screen_h);

// Default window: three times 320x240, made smaller (still 4:3) when the desktop cannot hold it.
struct WindowSize {
  int w, h;
  bool operator==(const WindowSize&) const = default;
};
WindowSize DefaultWindowSize(int desktop_w, int desktop_h);

// The bound itself lowered to the renderer's largest texture (0: no limit of its own).
WindowSize LimitWindowSize(WindowSize bound, int max_texture_w, int max_texture_h);
// A window size kept within the bound on each axis (a bound of 0 leaves that axis alone).
WindowSize BoundedWindowSize(int w, int h, WindowSize bound);
