// Hands copies of the emulated screen from the game's thread to the thread that shows them. The
// game publishes at its polls, where no drawing is half done, so a shown frame never catches a
// sprite between its erase and its redraw; and only when the screen differs from the last copy,
// so a still screen costs the shower nothing.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "pc/screen.h"

struct Frame {
  ScreenMode mode = ScreenMode::Text;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // colour indices, width x height
  uint64_t serial = 0;          // counts the copies published
};

class FrameExchange {
 public:
  // Game thread: publishes a copy when the screen differs from the last one published. True
  // when it did.
  bool PublishIfChanged(const Screen& screen);

  // Showing thread: takes the latest copy when it is newer than serial `after`.
  bool TakeNewer(uint64_t after, Frame* out);

 private:
  std::mutex mutex_;
  Frame latest_;  // written by the game thread under the mutex, so it may read it without
};
