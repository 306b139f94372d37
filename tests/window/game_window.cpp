/*
 * Drives the window from outside by running command-line tools through the X server object and
 * parsing what they print or the screenshot they save. A screenshot is sampled down to a 320x200
 * screen, which the callers then compare pixel by pixel or read as rows of text. The waiting
 * functions repeat such a reading until it fits or a steady-clock deadline passes. They read
 * before they look at the clock, so a zero timeout still gives one reading, and a slow command can
 * run past the deadline.
 */
#include "tests/window/game_window.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "tests/support/golden.h"
#include "tests/support/screen_text.h"

Geometry WindowGeometry(const XServer& x, const std::string& window) {
  std::istringstream shell(x.Run("xdotool getwindowgeometry --shell " + window));
  Geometry g = {-1, -1, -1, -1};
  std::string line;
  while (std::getline(shell, line)) {
    // Skips the key and parses the rest, so "WIDTH=960" gives 960; it may be called only once the
    // line is known to start with that key.
    const auto value = [&](const char* key) { return std::atoi(line.c_str() + std::strlen(key)); };
    if (line.starts_with("X=")) g.x = value("X=");
    if (line.starts_with("Y=")) g.y = value("Y=");
    if (line.starts_with("WIDTH=")) g.w = value("WIDTH=");
    if (line.starts_with("HEIGHT=")) g.h = value("HEIGHT=");
  }
  return g;
}

Geometry AwaitGeometry(const XServer& x, const std::string& window, const Geometry& wanted,
                       Seconds timeout) {
  Geometry seen;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    // There is no sleep here: running the command is what paces the loop.
    seen = WindowGeometry(x, window);
  } while (!(seen == wanted) && std::chrono::steady_clock::now() < deadline);
  return seen;
}

bool Ended(const Program& program) {
  // With WNOHANG, waitid also returns 0 while the child is still running, and si_pid is then 0.
  // Hence the zeroed struct and the comparison with the pid; WNOWAIT leaves the exit status
  // uncollected.
  siginfo_t info{};
  return waitid(P_PID, program.Pid(), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == program.Pid();
}

// The probe is told to wait 60 seconds and the outer limit is 70, so the probe normally gives up
// by itself and the kill is only a backstop.
std::string AwaitFirstPicture(const XServer& x) {
  // "content NS ID": the moment and the window that shows the picture.
  std::istringstream seen(x.Run("timeout " + std::to_string(kPatient.count() + 10) + " " + kProbe +
                                " firstframe ZAPHIVE " + std::to_string(kPatient.count())));
  std::string window;
  // Takes whole triples, and a later "content" line replaces an earlier one.
  for (std::string what, moment, id; seen >> what >> moment >> id;) {
    if (what == "content") window = id;
  }
  return window;
}

// The whole screenshot is taken as the picture, with no border allowed for. On failure *screen is
// left untouched.
bool WindowScreen(const XServer& x, const std::string& window, const std::string& shot,
                  IndexedImage* screen) {
  x.Run("import -window " + window + " " + shot);
  IndexedImage image;
  if (ReadIndexedPng(shot, &image, /*nearest=*/true) != "" || image.width < 320 ||
      image.height < 200)
    return false;
  *screen = ScreenInPicture(image, {0, 0, image.width, image.height});
  return true;
}

int TitleMismatches(const XServer& x, const std::string& window, const std::string& shot,
                    Seconds timeout) {
  IndexedImage golden;
  // The golden must have the sampled screen's size, because the loop below indexes both with the
  // same k.
  if (ReadIndexedPng(GoldenPath("title.png"), &golden) != "" || golden.width != 320 ||
      golden.height != 200)
    return -1;
  int mismatches = -1;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    IndexedImage screen;
    // An unreadable window ends the wait at once, where AwaitText would try again.
    if (!WindowScreen(x, window, shot, &screen)) return -1;
    // Counted afresh for each reading, so the result is the last count, not the lowest.
    mismatches = 0;
    for (size_t k = 0; k < screen.pixels.size(); ++k) {
      mismatches += screen.pixels[k] != golden.pixels[k];
    }
  } while (mismatches != 0 && std::chrono::steady_clock::now() < deadline);
  return mismatches;
}

IndexedImage ScreenInPicture(const IndexedImage& image, const Geometry& picture) {
  IndexedImage screen;
  if (image.pixels.empty()) return screen;
  screen.width = 320;
  screen.height = 200;
  screen.pixels.assign(320 * 200, 0);
  for (int py = 0; py < 200; ++py) {
    for (int px = 0; px < 320; ++px) {
      const auto [ix, iy] = PixelCentre(px, py, picture);
      // A skipped point keeps the 0 assigned above.
      if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height) continue;
      screen.pixels[py * 320 + px] = image.pixels[iy * image.width + ix];
    }
  }
  return screen;
}

std::string ScreenRow(const IndexedImage& screen, int row) {
  // The text reader gets a bare pointer into the pixels, so the size is checked first; an empty
  // screen ends here as "".
  if (screen.width != 320 || screen.height != 200 || screen.pixels.size() != 320 * 200) return "";
  return RowText(TextScreen{screen.pixels.data(), 320, 200, 8}, row);
}

std::string AwaitRow(const XServer& x, const std::string& window, const std::string& shot, int row,
                     const std::string& text, Seconds timeout) {
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    IndexedImage screen;
    if (WindowScreen(x, window, shot, &screen)) {
      // A failed screenshot keeps the text of the reading before it.
      seen = ScreenRow(screen, row);
      if (seen.starts_with(text)) break;
    }
  } while (std::chrono::steady_clock::now() < deadline);
  return seen;
}

bool AwaitText(const XServer& x, const std::string& window, const std::string& shot,
               const std::string& text, bool present) {
  const auto deadline = std::chrono::steady_clock::now() + kPatient;
  do {
    IndexedImage screen;
    // In a do-while, continue jumps to the condition, so the deadline still holds. An unreadable
    // window counts neither as showing the text nor as lacking it.
    if (!WindowScreen(x, window, shot, &screen)) continue;
    bool found = false;
    for (int row = 1; row <= 25 && !found; ++row) {
      found = ScreenRow(screen, row).find(text) != std::string::npos;
    }
    if (found == present) return true;
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

namespace {

// The X probe's reading of the window at these points: a line of RRGGBB a point.
std::vector<std::string> ProbePixels(const XServer& x, const std::string& window,
                                     const std::vector<std::pair<int, int>>& points) {
  std::ostringstream command;
  command << kProbe << " pixels " << window;
  for (const auto& [px, py] : points) command << ' ' << px << ' ' << py;
  std::istringstream out(x.Run(command.str()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> AwaitPixels(const XServer& x, const std::string& window,
                                     const std::vector<std::pair<int, int>>& points,
                                     const std::vector<std::string>& expected, Seconds timeout) {
  std::vector<std::string> seen;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    // The whole list is compared, so a reading with too few lines is also retried.
    seen = ProbePixels(x, window, points);
  } while (seen != expected && std::chrono::steady_clock::now() < deadline);
  return seen;
}

std::vector<uint32_t> WindowColours(const XServer& x, const std::string& window,
                                    const std::vector<std::pair<int, int>>& points) {
  std::vector<uint32_t> colours;
  for (const std::string& line : ProbePixels(x, window, points)) {
    colours.push_back(std::stoul(line, nullptr, 16));
  }
  return colours;
}

std::string RgbHex(uint32_t rgb) {
  // Six digits and the terminator need seven bytes; zero padding turns 0xFF into "0000FF".
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

bool SettingsFolder::Write(const std::string& text) const {
  std::error_code error;
  // Passing the error code keeps this from throwing; the result rests on the write alone.
  std::filesystem::create_directories(dir.In("zaphive"), error);
  return WriteFileBytes(File(), {text.begin(), text.end()});
}

std::string MoveToPixel(const std::string& window, int px, int py) {
  // Pixel (97, 73) becomes 195 * 960 / 640 = 292 and 147 * 720 / 400 = 264, relative to the
  // window.
  const auto [wx, wy] = PixelCentre(px, py);
  return "mousemove --window " + window + " " + std::to_string(wx) + " " + std::to_string(wy);
}

std::string EndTheTitleAndPressWhereBee3Lands(const XServer& x, const std::string& window,
                                              const std::string& shot) {
  const std::string title = "Shoot Bees with Mouse";
  if (!AwaitText(x, window, shot, title)) return "the title never showed";
  x.Run("xdotool key space");
  if (!AwaitText(x, window, shot, title, /*present=*/false)) return "the title never ended";
  // (97, 73) is the middle of the landing box.
  x.Run("xdotool " + MoveToPixel(window, 97, 73) + " click 1");
  return "";
}

int PressUntilEnd(const XServer& x, Program& program, const std::string& key, int* presses) {
  return AnswerUntilEnd(program, [&] {
    x.Run("xdotool key " + key);
    if (presses != nullptr) ++*presses;
  });
}

int AnswerUntilEnd(Program& program, const std::function<void()>& answer) {
  int status = -1;
  const auto deadline = std::chrono::steady_clock::now() + kPatient;
  while (status == -1 && std::chrono::steady_clock::now() < deadline) {
    answer();
    // Waiting up to two seconds for the exit spaces out the answers; -1 means still running.
    status = program.WaitExit(Seconds{2});
  }
  return status;
}
