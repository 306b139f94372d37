// The real zaphive program in a window under a private X server, as the window tests meet it:
// its pictures, the emulated screen read back from the window, waits for what it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/x_session.h"
#include "tools/png/indexed_png.h"

inline const std::string kProbe = ZAP_BINARY_DIR "/x_probe";
inline const std::string kZaphive = ZAP_BINARY_DIR "/zaphive";
inline const std::string kPattern = ZAP_BINARY_DIR "/sdl_pattern";
// The machine is shared: wait generously, never assume speed.
inline constexpr Seconds kPatient{60};

struct Geometry {
  int x = -1, y = -1, w = -1, h = -1;
  bool operator==(const Geometry&) const = default;
};
inline void PrintTo(const Geometry& g, std::ostream* os) {
  *os << g.w << "x" << g.h << " at " << g.x << "," << g.y;
}

// The picture of the 320x200 screen in the default 960x720 window, in the window's own
// coordinates.
inline constexpr Geometry kDefaultPicture{0, 0, 960, 720};

// The point of a picture of the 320x200 screen (at `picture`, in the same coordinates) that
// shows the centre of screen pixel (px, py).
inline std::pair<int, int> PixelCentre(int px, int py, const Geometry& picture = kDefaultPicture) {
  return {picture.x + (2 * px + 1) * picture.w / 640, picture.y + (2 * py + 1) * picture.h / 400};
}

// The 320x200 screen a picture of it at `picture` in `image` shows, read at each pixel's
// centre; a point outside the image reads 0, and an empty image gives an empty screen.
IndexedImage ScreenInPicture(const IndexedImage& image, const Geometry& picture);

// The text of row `row` (1-based) of a 320x200 screen, trailing blanks dropped; "" for
// anything else.
std::string ScreenRow(const IndexedImage& screen, int row);

// The window's place on the X screen and its size; -1 in what could not be read.
Geometry WindowGeometry(const XServer& x, const std::string& window);

// Reads the window's geometry until it is `wanted` or the time runs out; the last reading.
Geometry AwaitGeometry(const XServer& x, const std::string& window, const Geometry& wanted,
                       Seconds timeout = Seconds(20));

// Whether the program has ended, leaving its status for Program::WaitExit to collect.
bool Ended(const Program& program);

// The window titled ZAPHIVE once it shows a picture (the program may have replaced the window
// it mapped first); "" when none does within kPatient.
std::string AwaitFirstPicture(const XServer& x);

// The 320x200 screen the window shows, read at every pixel centre of a screenshot; false when
// the window could not be read.
bool WindowScreen(const XServer& x, const std::string& window, const std::string& shot,
                  IndexedImage* screen);

// How many pixels of the window's screen differ from the golden title screen, at best within
// the time; -1 when the golden or the window could not be read.
int TitleMismatches(const XServer& x, const std::string& window, const std::string& shot,
                    Seconds timeout = Seconds(20));

// Reads text row `row` of the window until it starts with `text` or the time runs out (with
// no time: once); returns the last reading.
std::string AwaitRow(const XServer& x, const std::string& window, const std::string& shot, int row,
                     const std::string& text, Seconds timeout = kPatient);

// Reads the window until some text row holds `text` (with present false: until none does) or
// the time runs out; true when it came to be.
bool AwaitText(const XServer& x, const std::string& window, const std::string& shot,
               const std::string& text, bool present = true);

// Reads the window's points with the X probe until they hold the expected colours (RRGGBB) or
// the time runs out (the window shows a new size or screen from its next refresh on); returns
// the last reading.
std::vector<std::string> AwaitPixels(const XServer& x, const std::string& window,
                                     const std::vector<std::pair<int, int>>& points,
                                     const std::vector<std::string>& expected,
                                     Seconds timeout = Seconds(20));

// The window's colours (0xRRGGBB) at these points of it, as the X probe reads them once.
std::vector<uint32_t> WindowColours(const XServer& x, const std::string& window,
                                    const std::vector<std::pair<int, int>>& points);

// A colour as the X probe prints it: RRGGBB.
std::string RgbHex(uint32_t rgb);

// A settings folder of a test's own, given to the program as XDG_CONFIG_HOME.
struct SettingsFolder {
  TempDir dir;
  // Where the program keeps its settings in the folder.
  std::string File() const { return dir.In("zaphive/zaphive.conf"); }
  // Writes the settings file with this text, making its folder; false when that failed.
  bool Write(const std::string& text) const;
};

// The xdotool words that move the pointer to pixel (px, py) of the 320x200 screen in the default
// 960x720 window.
std::string MoveToPixel(const std::string& window, int px, int py);

// Ends the title with a key once it shows, and once the window shows the game begun (the start
// has put the driver's pointer in its place by then) presses where the wave's last bee lands
// (x 90..104, y 66..80): the press waits in the driver while the wave flies out (69 clock steps,
// 3.8 s) and kills that bee at the first turn. "" or what did not come: the title, its end.
std::string EndTheTitleAndPressWhereBee3Lands(const XServer& x, const std::string& window,
                                              const std::string& shot);

// Presses `key` every two seconds until the program ends, for an answer that may come before
// the game listens for it; the exit status, or -1 when it has not ended within kPatient. Adds
// the presses to *presses when given.
int PressUntilEnd(const XServer& x, Program& program, const std::string& key,
                  int* presses = nullptr);
// The same with an answer of the test's own (a gamepad's button, say).
int AnswerUntilEnd(Program& program, const std::function<void()>& answer);
