#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>

#include "hosts/shared/stroke_queue.h"
#include "hosts/web/browser.h"
#include "pc/input_asked.h"
#include "pc/pit_timer.h"
#include "pc/screen.h"
#include "pc/tones.h"

namespace {

// A pause ends by the page's wake; the timer only keeps the sleep within a timer's range.
constexpr double kPausedSleepMs = 1e6;

// Paused: sleeps until the page resumes, the speaker stopped and the screen shown as it is.
// Returns the milliseconds it slept, which the host takes out of its clock.
double SitOutPause(PageParts& page) {
  const double start = emscripten_get_now();
  page.speaker.Pause(true);
  page.view.Offer(CurrentScreen());
  while (page.pause.Paused()) zap_sleep(kPausedSleepMs);
  page.speaker.Pause(false);
  return emscripten_get_now() - start;
}

}  // namespace

WebHost::WebHost(PageParts& page, RecordingWriter* recorder)
    : page_(page), recorder_(recorder), local_nanos_(StartOfClockStep(clock_.Nanos())) {}

RecordingHeader WebHost::Header() const {
  return RecordingHeader{true, ClockIndex(local_nanos_)};
}

double WebHost::MillisToNextChange() const {
  const int64_t local = Now();
  double ms = static_cast<double>(ClockIndexStart(ClockIndex(local) + 1) - local) / 1e6;
  if (Tones().TimerRunning() || page_.speaker.Sounding()) {
    ms = std::min(ms, page_.speaker.MillisToNextTick());
  }
  return std::max(ms, 0.0);
}

void WebHost::Poll() {
  commands_ = Tones().TakeCommands();
  page_.speaker.SendCommands(commands_);
  page_.input.ShowAsked(LastInputAsked());
  // The time paused is taken out of the clock, so the game goes on in the step it stopped in
  // and the recording holds nothing of the pause.
  if (page_.pause.Paused()) paused_nanos_ += static_cast<int64_t>(SitOutPause(page_) * 1e6);
  // Input still waiting from a burst is served at once.
  if (polls_before_rest_ > 0) {
    --polls_before_rest_;
  } else if (page_.input.Queue().Empty()) {
    // The browser shows frames only while the game sleeps: the screen is offered then.
    page_.view.Offer(CurrentScreen());
    zap_sleep(MillisToNextChange());
  }

  const int64_t previous_nanos = local_nanos_;
  local_nanos_ = StartOfClockStep(Now());
  poll_.clock_index = ClockIndex(local_nanos_);
  poll_.tone_ticks = RunToneTicks(page_.speaker.TakeTicks());
  page_.input.Queue().TakeStroke(&poll_.events);
  if (poll_.clock_index != ClockIndex(previous_nanos) || poll_.tone_ticks > 0 ||
      !poll_.events.empty()) {
    polls_before_rest_ = kPollsAfterChange;
  }
  if (recorder_ != nullptr) recorder_->Poll(poll_);
  for (const HostEvent& e : poll_.events) ApplyHostEvent(e);
}

WebReplayHost::WebReplayHost(PageParts& page, const Recording& recording)
    : ReplayHost(recording),
      page_(page),
      start_nanos_(ClockIndexStart(recording.header.start_clock_index)),
      started_ms_(emscripten_get_now()) {}

void WebReplayHost::BeforeClockMoves(int64_t new_index) {
  // The recorded clock sets the pace: wait for the moment the step began when it was played,
  // later by the time the replay was paused.
  page_.view.Offer(CurrentScreen());
  for (;;) {
    if (page_.pause.Paused()) started_ms_ += SitOutPause(page_);
    const double due =
        started_ms_ + static_cast<double>(ClockIndexStart(new_index) - start_nanos_) / 1e6;
    const double now = emscripten_get_now();
    if (now >= due) return;
    zap_sleep(due - now);
  }
}

void WebReplayHost::AfterPoll() {
  commands_ = Tones().TakeCommands();
  page_.speaker.SendCommands(commands_);
  page_.speaker.TakeTicks();  // the sound keeps its own time; the recording's ticks run the game
  page_.input.Discard();
}
