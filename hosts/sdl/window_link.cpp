/*
 * Links the window's side, which posts input, pause and quit, with the game's side, which
 * publishes screens and asks for pointer warps. Input and warps wait under one mutex until the
 * other side takes them. The game sleeps in RestUntil and is woken by a flag and a condition
 * variable; the window is woken through an eventfd. Wakes for pointer motion alone are paced, and
 * WakeForHeldMotion later gives the wake that Post held back.
 */
#include "hosts/sdl/window_link.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace {

using Clock = std::chrono::steady_clock;

// Until the display says its refresh.
constexpr Clock::duration kDefaultSlot = std::chrono::microseconds(16'667);

bool MotionAlone(const WindowInput& input) {
  return input.at_point && input.event.kind == HostEvent::Kind::kPointer &&
         input.pad == PadButton::kNone;
}

}  // namespace

WindowLink::WindowLink()
    : motion_pacer_(kDefaultSlot, Clock::now()),
      window_wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WindowLink::~WindowLink() {
  if (window_wake_fd_ >= 0) close(window_wake_fd_);
}

void WindowLink::Post(const WindowInput& input) {
  bool wake = true;
  {
    std::lock_guard lock(mutex_);
    input_.push_back(input);
    const auto now = Clock::now();
    if (!MotionAlone(input)) {
      motion_held_ = false;  // what is held goes with this
    } else if (motion_pacer_.WaitBeforePresent(now) == Clock::duration::zero()) {
      motion_pacer_.Presented(now);
      motion_held_ = false;
    } else {
      // Only the wake is held back: the motion is already queued, so a poll that wakes for another
      // reason takes it too.
      motion_held_ = true;
      wake = false;
    }
  }
  // Wake locks mutex_ itself, so it must come after the block has released it.
  if (wake) Wake();
}

void WindowLink::SetDisplaySlot(Clock::duration period) {
  std::lock_guard lock(mutex_);
  motion_pacer_ = PresentPacer(period, Clock::now());
}

std::optional<Clock::time_point> WindowLink::WakeForHeldMotion(Clock::time_point now) {
  {
    std::lock_guard lock(mutex_);
    // Taken already by a poll that woke for something else.
    if (input_.empty()) motion_held_ = false;
    // Nullopt means there is nothing left to time; a returned time is when to ask again.
    if (!motion_held_) return std::nullopt;
    const Clock::duration wait = motion_pacer_.WaitBeforePresent(now);
    if (wait > Clock::duration::zero()) return now + wait;
    motion_pacer_.Presented(now);
    motion_held_ = false;
  }
  Wake();
  return std::nullopt;
}

void WindowLink::Post(const HostEvent& event) {
  Post(WindowInput::Plain(event));
}

void WindowLink::RequestQuit() {
  // Stored before both wakes, so whichever side wakes finds it set.
  quit_.store(true);
  Wake();
  WakeWindow();
}

void WindowLink::WakeWindow() {
  const uint64_t one = 1;
  // A full counter is still readable, which is all the sleeper needs.
  if (window_wake_fd_ >= 0 && write(window_wake_fd_, &one, sizeof one) < 0) return;
}

void WindowLink::ClearWindowWake() {
  // One read resets the counter, so three wakes are cleared together; with nothing pending it
  // fails at once instead of blocking.
  uint64_t count;
  if (window_wake_fd_ >= 0 && read(window_wake_fd_, &count, sizeof count) < 0) return;
}

bool WindowLink::Publish(const Screen& screen) {
  if (!frames_.PublishIfChanged(screen)) return false;
  if (!look_scheduled_.load()) WakeWindow();
  return true;
}

bool WindowLink::QuitRequested() const {
  return quit_.load();
}

void WindowLink::SetPaused(bool paused) {
  paused_.store(paused);
  Wake();
}

bool WindowLink::Paused() const {
  return paused_.load();
}

std::optional<PointerWarp> WindowLink::TakeWarp() {
  std::lock_guard lock(mutex_);
  std::optional<PointerWarp> warp = warp_;
  warp_.reset();
  return warp;
}

std::vector<WindowInput> WindowLink::TakeInput() {
  std::vector<WindowInput> taken;
  std::lock_guard lock(mutex_);
  taken.swap(input_);
  return taken;
}

void WindowLink::Warp(const PointerWarp& warp) {
  {
    std::lock_guard lock(mutex_);
    // Replaces a warp not yet taken: of two in a row, only the second is seen.
    warp_ = warp;
  }
  WakeWindow();
}

void WindowLink::RestUntil(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(mutex_);
  // A Wake that came before the rest leaves woken_ set, so this returns at once and no wake is
  // lost.
  wake_cv_.wait_until(lock, until, [&] { return woken_; });
  woken_ = false;
}

void WindowLink::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_cv_.notify_one();
}
