// The X probe's plumbing: clocks and sleeps, a window found by its name, the pixels of part of a
// window, and a close asked for as a window manager would.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

inline int64_t Nanos(clockid_t clock = CLOCK_MONOTONIC) {
  timespec ts;
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

inline void SleepMicros(long us) {
  timespec ts = {us / 1'000'000, (us % 1'000'000) * 1000};
  nanosleep(&ts, nullptr);
}

// A window may go while it is looked at: its errors are no failure of the client.
inline int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

// The first viewable window named `name` below parent, depth first; 0 when there is none.
inline Window FindNamed(Display* dpy, Window parent, const char* name) {
  Window root_return, parent_return, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(dpy, parent, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char* window_name = nullptr;
    if (XFetchName(dpy, children[i], &window_name) && window_name != nullptr) {
      XWindowAttributes attributes;
      if (std::strcmp(window_name, name) == 0 &&
          XGetWindowAttributes(dpy, children[i], &attributes) &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
      XFree(window_name);
    }
    if (found == 0) found = FindNamed(dpy, children[i], name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The pixels (0xRRGGBB) of a rectangle of the window, row by row; empty when it cannot be read.
inline std::vector<unsigned long> Area(Display* dpy, Window win, int x, int y, int w, int h) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(dpy, win, x, y, w, h, AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<size_t>(w) * h);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) pixels.push_back(XGetPixel(image, i, j) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return pixels;
}

// Sends WM_DELETE_WINDOW, as a window manager does when the player closes the window.
inline int Close(Display* dpy, Window win) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = win;
  event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, win, False, NoEventMask, &event);
  XSync(dpy, False);
  return 0;
}

// The q quantile (0..1) of sorted samples, the nearest one.
inline double Quantile(const std::vector<double>& sorted, double q) {
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * (sorted.size() - 1) + 0.5))];
}
