// The measuring script's X client: finds a window, times pointer moves to the frame that shows
// them, moves the pointer round, reads how much of a window is black, and closes it.
//
//   bench_probe firstframe NAME SECONDS     realtime nanoseconds when a window NAME first shows
//                                           a pixel that is not black; its id on a second line
//   bench_probe latency WIN N X1 Y1 X2 Y2   N moves between two points; milliseconds until the
//                                           window changes round the pointer's new place
//   bench_probe wiggle WIN SECONDS          moves the pointer round a circle, 100 moves a second
//   bench_probe black WIN                   percent of the window's pixels that are black
//   bench_probe close WIN                   asks it to close as a window manager would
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

// The pixels of a rectangle of the window, empty when it cannot be read.
std::vector<unsigned long> Area(Display* dpy, Window win, int x, int y, int w, int h) {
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

int FirstFrame(Display* dpy, const char* name, double seconds) {
  const int64_t start = Nanos();
  const auto timed_out = [&] { return Nanos() - start > seconds * 1e9; };
  Window win = 0;
  for (bool content = false; !content;) {
    if (timed_out()) return 1;
    // A program may replace its first window (SDL does, changing renderers): look again.
    XWindowAttributes a;
    if (win == 0 || !XGetWindowAttributes(dpy, win, &a)) {
      win = FindNamed(dpy, DefaultRootWindow(dpy), name);
      SleepMicros(500);
      continue;
    }
    // Fifteen rows across the window stand for it: a picture shows on some of them, and reading
    // them is quick enough not to blur the moment it appears.
    for (int k = 1; k < 16 && !content; ++k) {
      const std::vector<unsigned long> row = Area(dpy, win, 0, a.height * k / 16, a.width, 1);
      content = std::any_of(row.begin(), row.end(), [](unsigned long p) { return p != 0; });
    }
    if (!content) SleepMicros(500);
  }
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  std::printf("%lld\n0x%lx\n", now.tv_sec * 1'000'000'000LL + now.tv_nsec, win);
  return 0;
}

int Latency(Display* dpy, Window win, int samples, const int (&points)[2][2]) {
  constexpr int kAround = 12;  // window pixels each side of the pointer that are watched
  std::vector<double> ms;
  std::srand(12345);
  for (int i = 0; i < samples; ++i) {
    const int* p = points[i % 2];
    // Land at a random phase of the display refresh and of the game's clock step.
    SleepMicros(30'000 + std::rand() % 25'000);
    const int x = p[0] - kAround, y = p[1] - kAround, side = 2 * kAround + 1;
    const std::vector<unsigned long> before = Area(dpy, win, x, y, side, side);
    const int64_t start = Nanos();
    XWarpPointer(dpy, None, win, 0, 0, 0, 0, p[0], p[1]);
    XFlush(dpy);
    bool seen = false;
    while (Nanos() - start < 2'000'000'000LL) {
      if (Area(dpy, win, x, y, side, side) != before) {
        seen = true;
        break;
      }
      SleepMicros(100);
    }
    if (!seen) {
      std::fprintf(stderr, "bench_probe: nothing changed at %d,%d\n", p[0], p[1]);
      return 1;
    }
    ms.push_back((Nanos() - start) / 1e6);
    if (std::getenv("BENCH_PROBE_VERBOSE") != nullptr) {
      std::fprintf(stderr, "move at %lld us: %.2f ms\n", static_cast<long long>(start / 1000),
                   ms.back());
    }
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%.2f %.2f\n", Quantile(ms, 0.5), Quantile(ms, 0.95));
  return 0;
}

int Wiggle(Display* dpy, Window win, double seconds) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, win, &a)) return 1;
  const int64_t start = Nanos();
  for (int i = 0; Nanos() - start < seconds * 1e9; ++i) {
    // Round the upper half of the picture, clear of the man.
    const double t = i * 0.1;
    const int x = static_cast<int>(a.width * (0.5 + 0.3 * std::cos(t)));
    const int y = static_cast<int>(a.height * (0.3 + 0.12 * std::sin(t)));
    XWarpPointer(dpy, None, win, 0, 0, 0, 0, x, y);
    XFlush(dpy);
    SleepMicros(10'000);
  }
  return 0;
}

int Black(Display* dpy, Window win) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, win, &a)) return 1;
  const std::vector<unsigned long> pixels = Area(dpy, win, 0, 0, a.width, a.height);
  if (pixels.empty()) return 1;
  const auto black = std::count(pixels.begin(), pixels.end(), 0ul);
  std::printf("%d\n", static_cast<int>(100 * black / static_cast<long>(pixels.size())));
  return 0;
}

int Command(Display* dpy, int argc, char** argv) {
  const std::string command = argv[1];
  if (command == "firstframe") return FirstFrame(dpy, argv[2], argc > 3 ? std::atof(argv[3]) : 30);
  const Window win = std::strtoul(argv[2], nullptr, 0);
  if (command == "close") return Close(dpy, win);
  if (command == "black") return Black(dpy, win);
  if (command == "wiggle" && argc > 3) return Wiggle(dpy, win, std::atof(argv[3]));
  if (command == "latency" && argc > 7) {
    const int points[2][2] = {{std::atoi(argv[4]), std::atoi(argv[5])},
                              {std::atoi(argv[6]), std::atoi(argv[7])}};
    return Latency(dpy, win, std::atoi(argv[3]), points);
  }
  std::fprintf(stderr, "bench_probe: unknown command %s\n", argv[1]);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_probe firstframe|latency|wiggle|black|close ...\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "bench_probe: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const int status = Command(dpy, argc, argv);
  XCloseDisplay(dpy);
  return status;
}
