// The X client of the window tests and of the measuring script (bench/measure.sh): reads a
// window's pixels, waits for its first picture, moves the pointer and times how long the window
// takes to show the move, and asks it to close as a window manager would.
//
//   x_probe pixels WIN X Y [X Y ...]   one RRGGBB line per point
//   x_probe black WIN                  percent of the window's pixels that are black
//   x_probe close WIN                  sends WM_DELETE_WINDOW
//   x_probe firstframe NAME SECONDS [--look=all|rows]
//                                      "window NS ID" once a window NAME is viewable, then
//                                      "content NS ID" once it shows a pixel that is not black:
//                                      realtime nanoseconds and the window's id (the one showing
//                                      the picture, should the program have replaced the first);
//                                      looking at all of the window (the default), or at fifteen
//                                      rows across it, which stand for a picture that spans them
//                                      and are read quickly enough not to blur the moment
//   x_probe latency WIN N X1 Y1 X2 Y2 [--until=change|white] [--verbose]
//                                      N pointer moves between two points, each timed until the
//                                      window changes round the pointer (change, the default:
//                                      any program) or the pixel under it turns white (white:
//                                      the pattern program's marker); prints "samples N
//                                      median_ms M p95_ms P min_ms A max_ms B", and with
//                                      --verbose each move on stderr
//   x_probe wiggle WIN SECONDS [--circle=centre|upper] [--rate=60|100|250|1000]
//                                      moves the pointer round a circle, 100 moves a second (or
//                                      --rate), at one speed round it whatever the rate: round
//                                      the window's centre (the default), or round the upper
//                                      half of the game's picture, clear of the man
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "tools/xprobe/x_client.h"

namespace {

// The options there are, each with the values it takes ("" for an option without a value).
const std::vector<std::pair<std::string, std::vector<std::string>>> kOptions = {
    {"look", {"all", "rows"}},
    {"until", {"change", "white"}},
    {"circle", {"centre", "upper"}},
    {"rate", {"60", "100", "250", "1000"}},
    {"verbose", {""}}};

// A command line: its words, and its --name[=value] options.
struct Arguments {
  std::vector<std::string> words;
  std::vector<std::pair<std::string, std::string>> options;

  // The value given to option `name`, or `fallback` when it was not given.
  std::string Option(const std::string& name, const std::string& fallback = "-") const {
    for (const auto& [given, value] : options) {
      if (given == name) return value;
    }
    return fallback;
  }
  bool Has(const std::string& name) const { return Option(name) != "-"; }
};

// Parses argv; false, saying why, when an option or its value is not one of kOptions.
bool Parse(int argc, char** argv, Arguments* arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (!word.starts_with("--")) {
      arguments->words.push_back(word);
      continue;
    }
    const size_t equals = word.find('=');
    const std::string name = word.substr(2, equals == std::string::npos ? equals : equals - 2);
    const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
    const auto known = std::find_if(kOptions.begin(), kOptions.end(),
                                    [&](const auto& option) { return option.first == name; });
    if (known == kOptions.end() ||
        std::find(known->second.begin(), known->second.end(), value) == known->second.end()) {
      std::fprintf(stderr, "x_probe: unknown option %s\n", word.c_str());
      return false;
    }
    arguments->options.emplace_back(name, value);
  }
  return true;
}

int Pixels(Display* dpy, Window win, const std::vector<std::string>& coordinates) {
  for (size_t i = 0; i + 1 < coordinates.size(); i += 2) {
    const std::vector<unsigned long> pixel = Area(dpy, win, std::atoi(coordinates[i].c_str()),
                                                  std::atoi(coordinates[i + 1].c_str()), 1, 1);
    if (pixel.empty()) return 1;
    std::printf("%06lX\n", pixel[0]);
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

// True when some pixel of the viewable window (or of fifteen rows across it) is not black; false
// too when it cannot be read.
bool ShowsAPicture(Display* dpy, Window win, const XWindowAttributes& a, bool rows) {
  const auto any = [](const std::vector<unsigned long>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](unsigned long p) { return p != 0; });
  };
  if (!rows) return any(Area(dpy, win, 0, 0, a.width, a.height));
  for (int k = 1; k < 16; ++k) {
    if (any(Area(dpy, win, 0, a.height * k / 16, a.width, 1))) return true;
  }
  return false;
}

void PrintMoment(const char* what, Window win) {
  std::printf("%s %lld %lu\n", what, static_cast<long long>(Nanos(CLOCK_REALTIME)), win);
  std::fflush(stdout);
}

int FirstFrame(Display* dpy, const char* name, double seconds, bool rows) {
  const int64_t start = Nanos();
  Window win = 0;
  bool mapped = false;
  for (;;) {
    if (Nanos() - start > seconds * 1e9) return 1;
    // A program may replace its first window (SDL does, changing renderers): look again.
    XWindowAttributes a;
    if (win == 0 || !XGetWindowAttributes(dpy, win, &a) || a.map_state != IsViewable) {
      win = FindNamed(dpy, DefaultRootWindow(dpy), name);
      if (win != 0 && !mapped) PrintMoment("window", win);
      mapped = mapped || win != 0;
      if (win == 0) SleepMicros(500);
      continue;
    }
    if (ShowsAPicture(dpy, win, a, rows)) break;
    SleepMicros(500);
  }
  PrintMoment("content", win);
  return 0;
}

// Whether the window shows a pointer move to (x, y): the pixel under it white, or the square of
// `around` pixels each side of it no longer `before`.
struct MoveShown {
  bool white;
  int x, y, around;
  std::vector<unsigned long> before;

  std::vector<unsigned long> Watched(Display* dpy, Window win) const {
    if (white) return Area(dpy, win, x, y, 1, 1);
    return Area(dpy, win, x - around, y - around, 2 * around + 1, 2 * around + 1);
  }
  bool In(const std::vector<unsigned long>& now) const {
    return white ? now == std::vector<unsigned long>{0xFFFFFF} : now != before;
  }
};

int Latency(Display* dpy, Window win, int samples, const int (&points)[2][2], bool white,
            bool verbose) {
  std::vector<double> ms;
  std::srand(12345);
  for (int i = 0; i < samples; ++i) {
    const int* p = points[i % 2];
    // Land at a random phase of the display refresh and of the game's clock step.
    SleepMicros(30'000 + std::rand() % 25'000);
    MoveShown shown = {white, p[0], p[1], 12, {}};
    shown.before = shown.Watched(dpy, win);
    const int64_t start = Nanos();
    XWarpPointer(dpy, None, win, 0, 0, 0, 0, p[0], p[1]);
    XFlush(dpy);
    bool seen = false;
    while (!seen && Nanos() - start < 2'000'000'000LL) {
      seen = shown.In(shown.Watched(dpy, win));
      if (!seen) SleepMicros(100);
    }
    if (!seen) {
      std::fprintf(stderr, "x_probe: the window never showed the move to %d,%d\n", p[0], p[1]);
      return 1;
    }
    ms.push_back((Nanos() - start) / 1e6);
    if (verbose) {
      std::fprintf(stderr, "move at %lld us: %.2f ms\n", static_cast<long long>(start / 1000),
                   ms.back());
    }
  }
  std::sort(ms.begin(), ms.end());
  std::printf("samples %zu median_ms %.2f p95_ms %.2f min_ms %.2f max_ms %.2f\n", ms.size(),
              Quantile(ms, 0.5), Quantile(ms, 0.95), ms.front(), ms.back());
  return 0;
}

int Wiggle(Display* dpy, Window win, double seconds, bool upper, int rate) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, win, &a)) return 1;
  // The upper circle keeps the crosshair over the sky of the game's picture, away from the man.
  const double middle_y = upper ? 0.3 : 0.5, radius_y = upper ? 0.12 : 0.3;
  const int64_t start = Nanos();
  const int64_t period = 1'000'000'000 / rate;
  for (int i = 0; Nanos() - start < seconds * 1e9; ++i) {
    const double t = i * 10.0 / rate;  // ten radians a second
    const int x = static_cast<int>(a.width * (0.5 + 0.3 * std::cos(t)));
    const int y = static_cast<int>(a.height * (middle_y + radius_y * std::sin(t)));
    XWarpPointer(dpy, None, win, 0, 0, 0, 0, x, y);
    XFlush(dpy);
    // Moves on a fixed grid of times, so a late wake-up does not slow the rate down.
    const int64_t left = start + (i + 1) * period - Nanos();
    if (left > 0) SleepMicros(static_cast<int>(left / 1000));
  }
  return 0;
}

int Command(Display* dpy, const Arguments& arguments) {
  const std::vector<std::string>& words = arguments.words;
  const std::string& command = words[0];
  if (command == "firstframe") {
    return FirstFrame(dpy, words[1].c_str(), words.size() > 2 ? std::atof(words[2].c_str()) : 30,
                      arguments.Option("look", "all") == "rows");
  }
  const Window win = std::strtoul(words[1].c_str(), nullptr, 0);
  if (command == "pixels") return Pixels(dpy, win, {words.begin() + 2, words.end()});
  if (command == "black") return Black(dpy, win);
  if (command == "close") return Close(dpy, win);
  if (command == "wiggle" && words.size() > 2) {
    return Wiggle(dpy, win, std::atof(words[2].c_str()),
                  arguments.Option("circle", "centre") == "upper",
                  std::atoi(arguments.Option("rate", "100").c_str()));
  }
  if (command == "latency" && words.size() > 6) {
    int numbers[5];
    for (int k = 0; k < 5; ++k) numbers[k] = std::atoi(words[2 + k].c_str());
    const int points[2][2] = {{numbers[1], numbers[2]}, {numbers[3], numbers[4]}};
    return Latency(dpy, win, numbers[0], points, arguments.Option("until", "change") == "white",
                   arguments.Has("verbose"));
  }
  std::fprintf(stderr, "x_probe: unknown command or too few words: %s\n", command.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!Parse(argc, argv, &arguments)) return 2;
  if (arguments.words.size() < 2) {
    std::fprintf(stderr, "usage: x_probe pixels|black|close|firstframe|latency|wiggle ...\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "x_probe: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const int status = Command(dpy, arguments);
  XCloseDisplay(dpy);
  return status;
}
