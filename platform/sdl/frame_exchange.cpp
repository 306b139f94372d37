/*
 * Passes screen copies between two threads: a request flag makes the game's thread copy once under
 * the mutex and raise the serial, which TakeNewer waits on.
 */
#include "platform/sdl/frame_exchange.h"

void FrameExchange::PublishIfRequested(const Screen& screen) {
  if (!requested_.exchange(false, std::memory_order_acq_rel)) return;
  {
    std::lock_guard lock(mutex_);
    latest_.mode = screen.mode;
    // Text mode gives a 0 x 0 frame, so the assign below leaves pixels empty.
    latest_.width = screen.mode == ScreenMode::Text ? 0 : screen.width;
    latest_.height = screen.mode == ScreenMode::Text ? 0 : screen.height;
    latest_.pixels.assign(screen.pixels, screen.pixels + latest_.width * latest_.height);
    ++latest_.serial;
  }
  published_.notify_all();
}

bool FrameExchange::TakeNewer(uint64_t after, Frame* out, std::chrono::microseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!published_.wait_for(lock, timeout, [&] { return latest_.serial > after; })) return false;
  out->mode = latest_.mode;
  out->width = latest_.width;
  out->height = latest_.height;
  out->pixels = latest_.pixels;
  out->serial = latest_.serial;
  return true;
}
