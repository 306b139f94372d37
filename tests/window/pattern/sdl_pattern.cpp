// A known screen on the real host for the window tests: sixteen colour bars over a black field,
// a marker that follows the mouse driver, and a report on stdout of everything the driver and
// the keyboard buffer receive. "640" as the argument selects the 640x350 mode. Typing "w" asks
// for the pointer at driver place 328,128; typing "!" ends the program with status 42.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hosts/sdl/sdl_host.h"
#include "pc/clock.h"
#include "pc/keyboard_queue.h"
#include "pc/mouse_driver.h"
#include "pc/picture_buffer.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/screen.h"

namespace {

PictureBuffer SolidPicture(int w, int h, int colour) {
  PictureBuffer picture;
  picture.Create((PictureBytes(w, h) + 3) / 4);
  uint8_t* b = picture.Bytes();
  b[0] = w & 0xFF, b[1] = w >> 8, b[2] = h & 0xFF, b[3] = h >> 8;
  const int row_bytes = (w + 7) / 8;
  for (int y = 0; y < h; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      if (!((colour >> plane) & 1)) continue;
      uint8_t* row = b + 4 + (y * 4 + plane) * row_bytes;
      for (int x = 0; x < w; ++x) row[x / 8] |= 0x80 >> (x % 8);
    }
  }
  return picture;
}

void Report(const char* format, int a, int b = 0, int c = 0) {
  std::printf(format, a, b, c);
  std::fflush(stdout);
}

int Pattern(Host& host, bool wide) {
  StartPc(host);
  SetScreenMode(wide ? ScreenMode::Mode640x350 : ScreenMode::Mode320x200);
  const Screen& screen = CurrentScreen();
  const int bar_w = screen.width / 16, bar_h = screen.height / 2;
  for (int c = 0; c < 16; ++c) {
    DrawPicture(c * bar_w, 0, SolidPicture(bar_w, bar_h, c), DrawAction::Pset);
  }
  // Centred on the driver's position, so the pixel under the host pointer shows the marker's
  // own colour rather than a blend with its edge.
  constexpr int kMarker = 5;
  const PictureBuffer marker = SolidPicture(kMarker, kMarker, 15);
  const int units_per_column = wide ? 1 : 2;
  int marker_x = -1, marker_y = -1;
  int16_t last_x = -1, last_y = -1;
  uint32_t downs = Keyboard().KeyDownCount();
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    ClockSeconds();
    int16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
    if (cx != last_x || dx != last_y) {
      last_x = cx, last_y = dx;
      if (marker_x >= 0) DrawPicture(marker_x, marker_y, marker, DrawAction::Xor);
      marker_x = std::clamp(cx / units_per_column - kMarker / 2, 0, screen.width - kMarker);
      marker_y = std::clamp(dx - kMarker / 2, 0, screen.height - kMarker);
      DrawPicture(marker_x, marker_y, marker, DrawAction::Xor);
      Report("mouse %d %d\n", cx, dx);
    }
    ax = 5, bx = 0;
    MouseCall(ax, bx, cx, dx);
    if (bx > 0) Report("press %d %d %d\n", bx, cx, dx);
    if (Keyboard().KeyDownCount() != downs) {
      downs = Keyboard().KeyDownCount();
      Report("down %d\n", static_cast<int>(downs));
    }
    Keystroke key;
    while (ReadKeystroke(&key)) {
      Report("key %d %d\n", key.character, key.scan);
      if (key.character == '!') return 42;
      if (key.character == 'w') {
        ax = 4, bx = 0, cx = 328, dx = 128;
        MouseCall(ax, bx, cx, dx);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool wide = argc > 1 && std::strcmp(argv[1], "640") == 0;
  return RunOnSdl([wide](Host& host) {
    try {
      return Pattern(host, wide);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  });
}
