#include "hosts/sdl/frame_exchange.h"

#include <cstring>

namespace {

// What a frame shows of the screen: nothing of it in text mode.
int ShownWidth(const Screen& screen) {
  return screen.mode == ScreenMode::Text ? 0 : screen.width;
}
int ShownHeight(const Screen& screen) {
  return screen.mode == ScreenMode::Text ? 0 : screen.height;
}

}  // namespace

bool FrameExchange::PublishIfChanged(const Screen& screen) {
  const int w = ShownWidth(screen), h = ShownHeight(screen);
  const size_t bytes = static_cast<size_t>(w) * h;
  if (latest_.serial != 0 && latest_.mode == screen.mode && latest_.width == w &&
      latest_.height == h &&
      (bytes == 0 || std::memcmp(latest_.pixels.data(), screen.pixels, bytes) == 0)) {
    return false;
  }
  std::lock_guard lock(mutex_);
  latest_.mode = screen.mode;
  latest_.width = w;
  latest_.height = h;
  latest_.pixels.assign(screen.pixels, screen.pixels + bytes);
  ++latest_.serial;
  return true;
}

bool FrameExchange::TakeNewer(uint64_t after, Frame* out) {
  std::lock_guard lock(mutex_);
  if (latest_.serial <= after) return false;
  out->mode = latest_.mode;
  out->width = latest_.width;
  out->height = latest_.height;
  out->pixels = latest_.pixels;
  out->serial = latest_.serial;
  return true;
}
