#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>

#include "hosts/web/browser.h"
#include "pc/pit_timer.h"
#include "pc/screen.h"
#include "pc/tones.h"

WebHost::WebHost(PageParts& page, RecordingWriter* recorder)
    : page_(page), step_(*this, page.input.Queue(), recorder, clock_.Nanos()) {}

RecordingHeader WebHost::Header() const {
  return RecordingHeader{true, ClockIndex(step_.LocalNanos())};
}

double WebHost::MillisToNextChange() const {
  const int64_t local = clock_.Nanos();
  double ms = static_cast<double>(ClockIndexStart(ClockIndex(local) + 1) - local) / 1e6;
  if (Tones().TimerRunning() || page_.speaker.Sounding()) {
    ms = std::min(ms, page_.speaker.MillisToNextTick());
  }
  return std::max(ms, 0.0);
}

void WebHost::Poll() {
  commands_ = Tones().TakeCommands();
  page_.speaker.SendCommands(commands_);
  if (step_.MayRest()) {
    // The browser shows frames only while the game sleeps: the screen is offered then.
    page_.view.Offer(CurrentScreen());
    zap_sleep(MillisToNextChange());
  }
  step_.TakeIn();
}

WebReplayHost::WebReplayHost(PageParts& page, const Recording& recording)
    : ReplayHost(recording),
      page_(page),
      start_nanos_(ClockIndexStart(recording.header.start_clock_index)),
      started_ms_(emscripten_get_now()) {}

void WebReplayHost::BeforeClockMoves(int64_t new_index) {
  // The recorded clock sets the pace: wait for the moment the step began when it was played.
  const double due =
      started_ms_ + static_cast<double>(ClockIndexStart(new_index) - start_nanos_) / 1e6;
  page_.view.Offer(CurrentScreen());
  for (double now = emscripten_get_now(); now < due; now = emscripten_get_now()) {
    zap_sleep(due - now);
  }
}

void WebReplayHost::AfterPoll() {
  commands_ = Tones().TakeCommands();
  page_.speaker.SendCommands(commands_);
  page_.speaker.TakeTicks();  // the sound keeps its own time; the recording's ticks run the game
  page_.input.Discard();
}
