#include "hosts/sdl/sdl_host.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "hosts/sdl/speaker.h"
#include "pc/mouse_driver.h"
#include "pc/pit_timer.h"
#include "pc/program_end.h"
#include "pc/screen.h"
#include "pc/tones.h"
#include "status/exit_status.h"

namespace {

std::atomic<bool> g_quit_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnQuitSignal(int) {
  g_quit_signalled.store(true);
}

// Paused: the game's clock and tone timer stand still, the speaker is silent and this thread
// sleeps until the window resumes the game or the program is to end. Returns how long it slept.
std::chrono::nanoseconds SitOutPause(WindowLink& link) {
  const auto start = std::chrono::steady_clock::now();
  PauseSpeaker(true);
  while (link.Paused() && !link.QuitRequested() && !QuitSignalled()) {
    link.RestUntil(std::chrono::steady_clock::now() + std::chrono::hours(1));
  }
  PauseSpeaker(false);
  return std::chrono::steady_clock::now() - start;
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

SdlHost::SdlHost(WindowLink& link, RecordingWriter* recorder, bool interactive)
    : link_(link), interactive_(interactive), step_(*this, strokes_, recorder, clock_.Nanos()) {}

int64_t SdlHost::Nanos() {
  return clock_.Nanos() - paused_nanos_;
}

int64_t SdlHost::TakeToneTicks() {
  return TakeSpeakerTicks();
}

void SdlHost::GatherInput() {
  for (const WindowInput& in : link_.TakeInput()) strokes_.Add(in);
}

bool SdlHost::CloseRequested() {
  return link_.QuitRequested() || QuitSignalled();
}

RecordingHeader SdlHost::Header() const {
  return RecordingHeader{interactive_, ClockIndex(step_.LocalNanos())};
}

std::chrono::steady_clock::time_point SdlHost::NextChange() {
  const auto now = std::chrono::steady_clock::now();
  const int64_t local = Nanos();
  // Both clocks run on the monotonic clock, so the step's distance is the same on either.
  int64_t wait = ClockIndexStart(ClockIndex(local) + 1) - local;
  if (Tones().TimerRunning()) wait = std::min(wait, NanosToNextSpeakerTick());
  return now + std::chrono::nanoseconds(std::max<int64_t>(wait, 0));
}

void SdlHost::Poll() {
  const bool shown_changed = link_.Publish(CurrentScreen());
  SendToneCommands();
  MatchSpeakerToVolume();
  // The time paused is taken out of the clock, so the game goes on in the step it stopped in
  // and the recording holds only the steps it saw.
  if (link_.Paused()) paused_nanos_ += SitOutPause(link_).count();
  if (step_.MayRest(shown_changed)) link_.RestUntil(NextChange());
  step_.TakeIn();
}

void SdlHost::WarpPointer(int x, int y) {
  link_.Warp({x, y, Mouse().MaxX(), Mouse().MaxY()});
}

SdlReplayHost::SdlReplayHost(WindowLink& link, const Recording& recording)
    : ReplayHost(recording),
      link_(link),
      start_nanos_(ClockIndexStart(recording.header.start_clock_index)),
      started_(std::chrono::steady_clock::now()) {}

void SdlReplayHost::BeforeClockMoves(int64_t new_index) {
  link_.Publish(CurrentScreen());
  // The recorded clock sets the pace: wait for the moment the step began when it was played,
  // later by the time the replay was paused.
  for (;;) {
    if (link_.Paused()) started_ += SitOutPause(link_);
    const auto due = started_ + std::chrono::nanoseconds(ClockIndexStart(new_index) - start_nanos_);
    if (std::chrono::steady_clock::now() >= due || link_.QuitRequested() || QuitSignalled()) {
      return;
    }
    link_.RestUntil(due);
  }
}

void SdlReplayHost::AfterPoll() {
  link_.Publish(CurrentScreen());
  SendToneCommands();
  MatchSpeakerToVolume();
  link_.TakeInput();  // the recording plays; the window's input does not count
  if (link_.QuitRequested() || QuitSignalled()) throw ProgramEnd{kExitNormal, 0};
}
