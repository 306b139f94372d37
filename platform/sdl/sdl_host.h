// The real PC on Linux: the game's Host, living on the game's thread, and the mailbox through
// which the thread that owns the window talks to it (frames, pointer warps, wake-ups, the end).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/host.h"
#include "platform/sdl/command_line.h"
#include "platform/sdl/frame_exchange.h"
#include "platform/sdl/local_clock.h"

class SdlHost final : public Host {
 public:
  // The longest a poll rests: short enough that no wait ends perceptibly late.
  static constexpr std::chrono::microseconds kPollPause{1000};

  // Game thread.
  int64_t LocalNanos() override { return clock_.Nanos(); }
  // Hands over a frame when one was asked for, ends the program once the player has closed it,
  // and rests up to kPollPause (less when input or a frame request arrives) so the busy waits
  // leave the processor mostly idle.
  void Poll() override;
  void WarpPointer(int x, int y) override;
  // True when standard input and output are terminals, or always once reports must wait.
  bool Interactive() override;
  // Started by the installed command, which has no terminal to fall back on: a fatal report
  // waits in the window for a key.
  void KeepReportsOnScreen() { reports_wait_ = true; }

  // Window thread.
  FrameExchange& Frames() { return frames_; }
  // Asks for a frame and cuts the game's rest short so it is taken at once.
  void RequestFrame();
  // New input arrived: the game should look at it now rather than at the end of its rest.
  void Wake();
  // The player closed the program: the game's next poll throws ProgramEnd{0, 0}.
  void RequestQuit();
  bool QuitRequested() const;
  // The place the game last moved the pointer to, once.
  struct Warp {
    int x, y;
  };
  std::optional<Warp> TakeWarp();

 private:
  void Rest();

  LocalClock clock_;
  FrameExchange frames_;
  std::atomic<bool> quit_{false};
  bool reports_wait_ = false;

  std::mutex wake_mutex_;
  std::condition_variable wake_cv_;
  bool woken_ = false;

  std::mutex warp_mutex_;
  std::optional<Warp> warp_;
};

// A SIGINT or SIGTERM ends the program as closing the window does.
void InstallQuitSignals();
bool QuitSignalled();

// Opens the window and the speaker, runs the program on its own thread while this thread shows
// the screen and feeds it input, then releases everything. Returns the program's exit status,
// or 1 with one line on stderr when no window can be opened.
int RunOnSdl(const std::function<int(Host&)>& program, const RunOptions& options = {});
