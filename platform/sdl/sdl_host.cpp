/*
 * Each poll of the game checks for quitting, hands over a requested frame, rests briefly, then
 * does both checks again. Other threads set a flag or ask for a frame, then call Wake to cut the
 * rest short. Quitting unwinds the game's thread as a ProgramEnd exception.
 */
#include "platform/sdl/sdl_host.h"

#include <unistd.h>

#include <csignal>

#include "platform/program_end.h"
#include "platform/screen.h"

namespace {

std::atomic<bool> g_quit_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnQuitSignal(int) {
  g_quit_signalled.store(true);
}

}  // namespace

void InstallQuitSignals() {
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalled() {
  return g_quit_signalled.load();
}

void SdlHost::Poll() {
  if (QuitRequested()) throw ProgramEnd{0, 0};
  frames_.PublishIfRequested(CurrentScreen());
  Rest();
  // Whatever woke the rest is served before the game goes on.
  if (QuitRequested()) throw ProgramEnd{0, 0};
  frames_.PublishIfRequested(CurrentScreen());
}

void SdlHost::Rest() {
  std::unique_lock lock(wake_mutex_);
  // Testing woken_ keeps a Wake that came before the rest began from being lost: the wait then
  // returns at once.
  wake_cv_.wait_for(lock, kPollPause, [&] { return woken_; });
  woken_ = false;
}

void SdlHost::Wake() {
  {
    std::lock_guard lock(wake_mutex_);
    woken_ = true;
  }
  wake_cv_.notify_one();
}

void SdlHost::RequestFrame() {
  frames_.Request();
  Wake();
}

void SdlHost::RequestQuit() {
  // Set before Wake, so the poll it rouses already sees the request.
  quit_.store(true);
  Wake();
}

bool SdlHost::QuitRequested() const {
  return quit_.load() || QuitSignalled();
}

void SdlHost::WarpPointer(int x, int y) {
  std::lock_guard lock(warp_mutex_);
  // A newer place replaces one not yet taken.
  warp_ = Warp{x, y};
}

std::optional<SdlHost::Warp> SdlHost::TakeWarp() {
  std::lock_guard lock(warp_mutex_);
  std::optional<Warp> warp = warp_;
  warp_.reset();
  return warp;
}

bool SdlHost::Interactive() {
  return reports_wait_ || (isatty(0) && isatty(1));
}
