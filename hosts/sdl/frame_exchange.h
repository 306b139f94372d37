// Hands copies of the emulated screen from the game's thread to the thread that shows them. The
// game publishes at its polls, where no drawing is half done, so a shown frame never catches a
// sprite between its erase and its redraw; and only when the screen differs from the last copy,
// found from the rows the screen says were written since the last publish (the crosshair is
// erased and drawn again at every pass with no pixel changed), so a still screen costs nothing.
// The showing thread copies a frame only when it is about to show it.
#pragma once

#include <atomic>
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
  // Game thread: publishes the screen when it differs from the last one published. True when it
  // did.
  bool PublishIfChanged(const Screen& screen);

  // Showing thread: the serial of the latest frame published, without copying it.
  uint64_t LatestSerial() const { return serial_.load(); }
  // Showing thread: takes the latest copy when it is newer than serial `after`.
  bool TakeNewer(uint64_t after, Frame* out);

 private:
  // The rows written since the last publish that differ from it: [first, last), or empty.
  bool ChangedRows(const Screen& screen, int* first, int* last) const;

  std::mutex mutex_;
  Frame latest_;  // written by the game thread under the mutex, so it may read it without
  uint64_t seen_generation_ = 0;  // the screen's generation at the last publish
  std::atomic<uint64_t> serial_{0};
};
