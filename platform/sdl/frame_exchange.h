// Hands copies of the emulated screen from the game's thread to the thread that shows them. The
// shower asks; the game copies at its next poll, where no drawing is half done, so a shown frame
// never catches a sprite between its erase and its redraw.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/screen.h"

struct Frame {
  ScreenMode mode = ScreenMode::Text;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // colour indices, width x height
  uint64_t serial = 0;          // counts the copies taken
};

class FrameExchange {
 public:
  // Showing thread: the next poll of the game should copy the screen.
  void Request() { requested_.store(true, std::memory_order_release); }
  bool Requested() const { return requested_.load(std::memory_order_acquire); }

  // Game thread: copies the screen if a frame was asked for; cheap when none was.
  void PublishIfRequested(const Screen& screen);

  // Showing thread: waits up to the timeout for a copy newer than serial `after` and takes it.
  bool TakeNewer(uint64_t after, Frame* out, std::chrono::microseconds timeout);

 private:
  std::atomic<bool> requested_{false};
  std::mutex mutex_;
  std::condition_variable published_;
  Frame latest_;
};
