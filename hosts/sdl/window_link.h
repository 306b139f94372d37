// The mailbox between the thread that owns the window and the game's thread. The window thread
// only posts here (input, the end) and takes back frames and pointer warps; the
// game's host takes the input at its polls and applies it there, so nothing of the emulated PC
// is ever touched from the window thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "hosts/sdl/frame_exchange.h"
#include "hosts/shared/pad_buttons.h"
#include "hosts/shared/pointer_mapping.h"
#include "pc/host_event.h"

// An input event as the window saw it. Pointer places are window coordinates with the picture's
// box at that moment: only the game's thread knows the mouse driver's range for the current mode.
struct WindowInput {
  HostEvent event;        // for a pointer move, kPointer with x, y unused
  bool at_point = false;  // the pointer was at (window_x, window_y) when it happened
  double window_x = 0, window_y = 0;
  WindowBox box;
  // A gamepad button: the game's thread makes of it what the program is waiting for.
  PadButton pad = PadButton::kNone;
  bool pad_down = false;
};

// The game placed the pointer (driver units, with the driver's range at that moment).
struct PointerWarp {
  int x, y, max_x, max_y;
};

class WindowLink {
 public:
  WindowLink();
  ~WindowLink();
  WindowLink(const WindowLink&) = delete;
  WindowLink& operator=(const WindowLink&) = delete;

  // Window thread.
  void Post(const WindowInput& input);
  void Post(const HostEvent& event);  // one that happened nowhere in particular (a key)
  void RequestQuit();
  FrameExchange& Frames() { return frames_; }
  std::optional<PointerWarp> TakeWarp();
  // Readable while a frame, a warp or the end waits for the window thread; it can sleep on this
  // beside the display's own connection. ClearWindowWake empties it before looking.
  int WindowWakeFd() const { return window_wake_fd_; }
  void ClearWindowWake();

  // Window thread: the game is paused or goes on. Paused, it takes no input and its clock stands
  // still.
  void SetPaused(bool paused);

  // Either thread.
  bool QuitRequested() const;
  bool Paused() const;
  // Wakes the window thread (a frame, a warp or the end is there to take).
  void WakeWindow();

  // Game thread.
  std::vector<WindowInput> TakeInput();
  void Warp(const PointerWarp& warp);
  // Publishes the screen to the window thread when it changed since the last copy.
  void Publish(const Screen& screen);
  // Sleeps until `until`, or less when input or the end arrives.
  void RestUntil(std::chrono::steady_clock::time_point until);

 private:
  void Wake();

  FrameExchange frames_;
  std::atomic<bool> quit_{false};
  std::atomic<bool> paused_{false};
  std::mutex mutex_;
  std::condition_variable wake_cv_;
  bool woken_ = false;
  std::vector<WindowInput> input_;
  std::optional<PointerWarp> warp_;
  int window_wake_fd_ = -1;
};

// Turns the window's input into the host events the mouse driver and keyboard take: pointer
// places become driver units of the current mode, gamepad buttons what the program last asked
// for. Game thread.
void ToHostEvents(const std::vector<WindowInput>& input, std::vector<HostEvent>* out);
