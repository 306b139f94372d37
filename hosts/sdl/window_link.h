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
#include "hosts/sdl/present_pacer.h"
#include "hosts/shared/stroke_queue.h"
#include "pc/host_event.h"

// An input event as the window saw it, for the game's thread to hand to the PC a stroke a poll.
using WindowInput = PlacedInput;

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

  // Window thread. Input wakes the game's thread at once, but pointer motion alone at most once
  // a display slot (at once when the slot's credit allows): the game draws a burst of motion
  // once a frame, the frame it would be shown in.
  void Post(const WindowInput& input);
  void Post(const HostEvent& event);  // one that happened nowhere in particular (a key)
  void RequestQuit();
  FrameExchange& Frames() { return frames_; }
  std::optional<PointerWarp> TakeWarp();
  // The display's refresh: the slot that pointer motion may wake the game once in.
  void SetDisplaySlot(std::chrono::steady_clock::duration period);
  // Wakes the game for motion held back when its slot has come; otherwise when it comes, or none
  // when nothing is held.
  std::optional<std::chrono::steady_clock::time_point> WakeForHeldMotion(
      std::chrono::steady_clock::time_point now);
  // The window thread will look for a frame again by itself (it waits for the pacer to show
  // one): a publish need not wake it until it says otherwise.
  void SetLookScheduled(bool scheduled) { look_scheduled_.store(scheduled); }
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
  // Publishes the screen to the window thread when it changed since the last copy; true when it
  // did.
  bool Publish(const Screen& screen);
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
  PresentPacer motion_pacer_;  // under the mutex
  bool motion_held_ = false;   // motion waits for its slot to wake the game
  std::atomic<bool> look_scheduled_{false};
  int window_wake_fd_ = -1;
};
