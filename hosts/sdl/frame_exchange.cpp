/*
 * Finds what differs between the screen and the last published copy, patches that copy in place
 * and raises its serial, by which the reader knows there is something to take. The search runs
 * before the lock is taken, so it never holds up the reader. Text mode counts as 0 x 0: entering
 * it publishes one empty frame, and later text writes publish nothing.
 */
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

bool FrameExchange::ChangedRows(const Screen& screen, int* first, int* last) const {
  const size_t row = static_cast<size_t>(latest_.width);
  const auto differs = [&](int y) {
    return screen.RowWrittenSince(y, seen_generation_) &&
           std::memcmp(latest_.pixels.data() + y * row, screen.pixels + y * row, row) != 0;
  };
  // Only the ends are trimmed: if rows 3 and 7 differ, the range is [3, 8) and rows 4 to 6 are
  // copied too.
  int top = 0, bottom = latest_.height;
  while (top < bottom && !differs(top)) ++top;
  while (bottom > top && !differs(bottom - 1)) --bottom;
  *first = top;
  *last = bottom;
  return top < bottom;
}

bool FrameExchange::PublishIfChanged(const Screen& screen) {
  const int w = ShownWidth(screen), h = ShownHeight(screen);
  const bool same_shape = latest_.serial != 0 && latest_.mode == screen.mode &&
                          latest_.width == w && latest_.height == h;
  if (same_shape && !screen.WrittenSince(seen_generation_)) return false;
  int first = 0, last = h;
  const bool changed = !same_shape || ChangedRows(screen, &first, &last);
  // Advances even when no pixel differed, so rows rewritten unchanged are not compared again at
  // the next call.
  seen_generation_ = screen.generation;
  if (!changed) return false;
  std::lock_guard lock(mutex_);
  latest_.mode = screen.mode;
  latest_.width = w;
  latest_.height = h;
  const size_t row = static_cast<size_t>(w);
  latest_.pixels.resize(row * h);
  if (last > first) {
    std::memcpy(latest_.pixels.data() + first * row, screen.pixels + first * row,
                (last - first) * row);
  }
  latest_.serial = serial_.load() + 1;
  serial_.store(latest_.serial);
  return true;
}

bool FrameExchange::TakeNewer(uint64_t after, Frame* out) {
  std::lock_guard lock(mutex_);
  // Published serials start at 1, so `after` = 0 accepts any published frame and fails before the
  // first.
  if (latest_.serial <= after) return false;
  out->mode = latest_.mode;
  out->width = latest_.width;
  out->height = latest_.height;
  out->pixels = latest_.pixels;
  out->serial = latest_.serial;
  return true;
}
