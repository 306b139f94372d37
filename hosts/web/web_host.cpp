#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>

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
  // The picture goes on the canvas now: a hidden tab may draw no animation frame.
  page.view.Present(CurrentScreen());
  zap_page_standing();
  while (page.pause.Paused()) zap_sleep(kPausedSleepMs);
  page.speaker.Pause(false);
  return emscripten_get_now() - start;
}

}  // namespace

WebHost::WebHost(PageParts& page, RecordingWriter* recorder)
    : page_(page), step_(*this, page.input.Queue(), recorder, clock_.Nanos()) {}

RecordingHeader WebHost::Header() const {
  return RecordingHeader{true, ClockIndex(step_.LocalNanos())};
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
  // What the game drew since the last poll goes to the canvas, which shows it once the game
  // sleeps; a poll that finds nothing more drawn after a change may rest.
  const bool shown_changed = page_.view.Offer(CurrentScreen());
  commands_ = Tones().TakeCommands();
  page_.speaker.SendCommands(commands_);
  page_.input.ShowAsked(LastInputAsked());
  // The time paused is taken out of the clock, so the game goes on in the step it stopped in
  // and the recording holds nothing of the pause.
  if (page_.pause.Paused()) paused_nanos_ += static_cast<int64_t>(SitOutPause(page_) * 1e6);
  if (step_.MayRest(shown_changed)) zap_sleep(MillisToNextChange());
  step_.TakeIn();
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
