// A small X client for the window tests and the measurements: reads pixels of a window, asks it
// to close as a window manager would, moves the pointer and times how long the window takes to
// show the result.
//
//   x_probe pixels WIN X Y [X Y ...]      one RRGGBB line per point
//   x_probe close WIN                     sends WM_DELETE_WINDOW
//   x_probe latency WIN N X1 Y1 X2 Y2     N pointer moves between two points; milliseconds until
//                                         the pixel under the pointer turns white
//   x_probe wiggle WIN SECONDS            moves the pointer round a circle, 100 moves a second
//   x_probe firstframe NAME SECONDS       realtime nanoseconds when a window NAME is viewable and
//                                         when it first shows a pixel that is not black
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "tools/xprobe/x_client.h"

namespace {

// 0xRRGGBB of one window pixel, or -1 when the window cannot be read.
long Pixel(Display* dpy, Window win, int x, int y) {
  XImage* image = XGetImage(dpy, win, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return static_cast<long>(p & 0xFFFFFF);
}

int Pixels(Display* dpy, Window win, int argc, char** argv) {
  for (int i = 0; i + 1 < argc; i += 2) {
    const long p = Pixel(dpy, win, std::atoi(argv[i]), std::atoi(argv[i + 1]));
    if (p < 0) return 1;
    std::printf("%06lX\n", p);
  }
  return 0;
}

int Latency(Display* dpy, Window win, int samples, const int (&points)[2][2]) {
  std::vector<double> ms;
  std::srand(12345);
  for (int i = 0; i < samples; ++i) {
    const int* p = points[i % 2];
    // Land at a random phase of the display refresh.
    SleepMicros(20'000 + std::rand() % 17'000);
    const int64_t start = Nanos(CLOCK_MONOTONIC);
    XWarpPointer(dpy, None, win, 0, 0, 0, 0, p[0], p[1]);
    XFlush(dpy);
    bool seen = false;
    while (Nanos(CLOCK_MONOTONIC) - start < 2'000'000'000LL) {
      if (Pixel(dpy, win, p[0], p[1]) == 0xFFFFFF) {
        seen = true;
        break;
      }
      SleepMicros(200);
    }
    if (!seen) {
      std::fprintf(stderr, "x_probe: the marker never reached %d,%d\n", p[0], p[1]);
      return 1;
    }
    ms.push_back((Nanos(CLOCK_MONOTONIC) - start) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("samples %zu median_ms %.2f p95_ms %.2f min_ms %.2f max_ms %.2f\n", ms.size(),
              Quantile(ms, 0.5), Quantile(ms, 0.95), ms.front(), ms.back());
  return 0;
}

int Wiggle(Display* dpy, Window win, double seconds) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(dpy, win, &attributes)) return 1;
  const int64_t start = Nanos(CLOCK_MONOTONIC);
  for (int i = 0; Nanos(CLOCK_MONOTONIC) - start < seconds * 1e9; ++i) {
    const double a = i * 0.1;
    const int x = static_cast<int>(attributes.width * (0.5 + 0.3 * std::cos(a)));
    const int y = static_cast<int>(attributes.height * (0.5 + 0.3 * std::sin(a)));
    XWarpPointer(dpy, None, win, 0, 0, 0, 0, x, y);
    XFlush(dpy);
    SleepMicros(10'000);
  }
  return 0;
}

int FirstFrame(Display* dpy, const char* name, double seconds) {
  const int64_t start = Nanos(CLOCK_MONOTONIC);
  const auto timed_out = [&] { return Nanos(CLOCK_MONOTONIC) - start > seconds * 1e9; };
  Window win = 0;
  while ((win = FindNamed(dpy, DefaultRootWindow(dpy), name)) == 0) {
    if (timed_out()) return 1;
    SleepMicros(1000);
  }
  std::printf("window %lld\n", static_cast<long long>(Nanos(CLOCK_REALTIME)));
  std::fflush(stdout);
  for (;;) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, win, &attributes)) return 1;
    XImage* image =
        XGetImage(dpy, win, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    bool content = false;
    if (image != nullptr) {
      for (int y = 0; y < attributes.height && !content; y += 4) {
        for (int x = 0; x < attributes.width && !content; x += 4) {
          content = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
        }
      }
      XDestroyImage(image);
    }
    if (content) break;
    if (timed_out()) return 1;
    SleepMicros(1000);
  }
  std::printf("content %lld\n", static_cast<long long>(Nanos(CLOCK_REALTIME)));
  return 0;
}

int Command(Display* dpy, int argc, char** argv) {
  const std::string command = argv[1];
  if (command == "firstframe") return FirstFrame(dpy, argv[2], argc > 3 ? std::atof(argv[3]) : 30);
  const Window win = std::strtoul(argv[2], nullptr, 0);
  if (command == "pixels") return Pixels(dpy, win, argc - 3, argv + 3);
  if (command == "close") return Close(dpy, win);
  if (command == "wiggle" && argc > 3) return Wiggle(dpy, win, std::atof(argv[3]));
  if (command == "latency" && argc > 7) {
    const int points[2][2] = {{std::atoi(argv[4]), std::atoi(argv[5])},
                              {std::atoi(argv[6]), std::atoi(argv[7])}};
    return Latency(dpy, win, std::atoi(argv[3]), points);
  }
  std::fprintf(stderr, "x_probe: unknown command %s\n", argv[1]);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x_probe pixels|close|latency|wiggle|firstframe ...\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "x_probe: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const int status = Command(dpy, argc, argv);
  XCloseDisplay(dpy);
  return status;
}
