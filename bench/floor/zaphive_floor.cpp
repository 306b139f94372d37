// The floor the game is measured against: the least work that shows the same kind of picture.
// One thread composes a 320x200 16-colour picture straight into the window's 960x720 surface,
// with a 15x15 sprite stepping 16 pixels once a clock step (once a key has gone down) and another
// following the pointer, and presents only the rows that changed, as soon as they change. Built
// with ZAP_PACED_FLOOR it is the paced floor: it presents as the game does, at most once a
// display refresh, and at once after a quiet spell.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kW = 320, kH = 200, kWinW = 960, kWinH = 720, kSprite = 15;
// One system-timer step, 65536/1193180 s.
constexpr auto kStep = std::chrono::nanoseconds(54'925'493);

const uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Floor {
  std::vector<uint8_t> background, screen;
  int row_start[kH + 1];
  uint32_t colours[16];
  SDL_Surface* surface = nullptr;
  int dirty_first = kH, dirty_last = 0;

  void Dirty(int y0, int y1) {
    dirty_first = std::min(dirty_first, std::max(y0, 0));
    dirty_last = std::max(dirty_last, std::min(y1, kH));
  }
  // Puts the background back under a sprite's square and draws the sprite in colour c there.
  void Sprite(int x, int y, int c) {
    for (int j = std::max(y, 0); j < std::min(y + kSprite, kH); ++j) {
      for (int i = std::max(x, 0); i < std::min(x + kSprite, kW); ++i) {
        screen[j * kW + i] = c < 0 ? background[j * kW + i] : static_cast<uint8_t>(c);
      }
    }
    Dirty(y, y + kSprite);
  }
  void Present(SDL_Window* window) {
    if (dirty_first >= dirty_last) return;
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int s = dirty_first; s < dirty_last; ++s) {
      auto* out = reinterpret_cast<uint32_t*>(pixels + row_start[s] * surface->pitch);
      for (int x = 0; x < kWinW; ++x) out[x] = colours[screen[s * kW + x / 3]];
      for (int y = row_start[s] + 1; y < row_start[s + 1]; ++y) {
        std::copy(out, out + kWinW, reinterpret_cast<uint32_t*>(pixels + y * surface->pitch));
      }
    }
    const SDL_Rect rect = {0, row_start[dirty_first], kWinW,
                           row_start[dirty_last] - row_start[dirty_first]};
    SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    dirty_first = kH, dirty_last = 0;
  }
};

// The window with its surface, the colours mapped and the background shown; false when there is
// no 960x720 32-bit surface to draw on.
bool Open(Floor* f, SDL_Window** window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  *window = SDL_CreateWindow("ZAPHIVE floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWinW,
                             kWinH, 0);
  if (*window == nullptr || (f->surface = SDL_GetWindowSurface(*window)) == nullptr ||
      f->surface->format->BytesPerPixel != 4 || f->surface->w != kWinW || f->surface->h != kWinH) {
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);
  for (int i = 0; i < 16; ++i) {
    f->colours[i] = SDL_MapRGB(f->surface->format, kPalette[i] >> 16, (kPalette[i] >> 8) & 0xFF,
                               kPalette[i] & 0xFF);
  }
  for (int s = 0; s <= kH; ++s) f->row_start[s] = (s * kWinH + kH - 1) / kH;
  f->background.resize(kW * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x)
      f->background[y * kW + x] = static_cast<uint8_t>(1 + (x / 20 + y / 25) % 14);
  }
  f->screen = f->background;
  f->Dirty(0, kH);
  f->Present(*window);
  return true;
}

// The two sprites: one that steps once a clock step after the first key, one at the pointer.
struct Sprites {
  bool stepping = false;
  int bee_x = 50, bee_y = 20, dx = 16, dy = 16;
  int aim_x = -100, aim_y = -100;
  std::chrono::steady_clock::time_point next_step = std::chrono::steady_clock::now() + kStep;

  // How long the event wait may sleep: until the next step, or for good before the first key.
  int WaitMs() const {
    if (!stepping) return -1;
    const auto left = next_step - std::chrono::steady_clock::now();
    return static_cast<int>(
        std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
  // False for the window's close.
  bool Handle(const SDL_Event& event, Floor* f) {
    if (event.type == SDL_KEYDOWN) stepping = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      f->Dirty(0, kH);
    }
    if (event.type == SDL_MOUSEMOTION) {
      f->Sprite(aim_x, aim_y, -1);
      aim_x = event.motion.x / 3 - kSprite / 2;
      aim_y = event.motion.y * kH / kWinH - kSprite / 2;
      f->Sprite(aim_x, aim_y, 15);
    }
    return event.type != SDL_QUIT;
  }
  void StepWhenDue(Floor* f) {
    if (!stepping || std::chrono::steady_clock::now() < next_step) return;
    next_step += kStep;
    f->Sprite(bee_x, bee_y, -1);
    if (bee_x + dx < 0 || bee_x + dx + kSprite > kW) dx = -dx;
    if (bee_y + dy < 0 || bee_y + dy + kSprite > 100) dy = -dy;
    bee_x += dx, bee_y += dy;
    f->Sprite(bee_x, bee_y, 0);
    f->Sprite(aim_x, aim_y, 15);  // the pointer's sprite stays on top
  }
};

// When the next present may be made: at once, or a refresh after the last one when paced.
struct Pace {
  std::chrono::steady_clock::duration period{};
  std::chrono::steady_clock::time_point last{};

  int WaitMs(bool dirty) const {
    if (!dirty || period == period.zero()) return -1;
    const auto left = last + period - std::chrono::steady_clock::now();
    return static_cast<int>(
        std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
  bool MayPresent() const { return WaitMs(true) <= 0; }
};

Pace MakePace(SDL_Window* window) {
  Pace pace;
#ifdef ZAP_PACED_FLOOR
  SDL_DisplayMode mode;
  const int hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0
                     ? mode.refresh_rate
                     : 60;
  pace.period = std::chrono::nanoseconds(1'000'000'000 / hz);
#else
  (void)window;
#endif
  return pace;
}

// The shorter of two waits, -1 for none.
int Shorter(int a, int b) {
  return a < 0 ? b : b < 0 ? a : std::min(a, b);
}

}  // namespace

int main() {
  Floor f;
  SDL_Window* window = nullptr;
  if (!Open(&f, &window)) {
    std::fprintf(stderr, "zaphive_floor: no 960x720 32-bit window surface\n");
    return 1;
  }
  Sprites sprites;
  Pace pace = MakePace(window);
  for (bool open = true; open;) {
    const int wait_ms = Shorter(sprites.WaitMs(), pace.WaitMs(f.dirty_first < f.dirty_last));
    SDL_Event event;
    bool got = wait_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, wait_ms);
    while (got) {
      open = sprites.Handle(event, &f) && open;
      got = SDL_PollEvent(&event);
    }
    sprites.StepWhenDue(&f);
    if (pace.MayPresent() && f.dirty_first < f.dirty_last) {
      f.Present(window);
      pace.last = std::chrono::steady_clock::now();
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
