#include "hosts/replay/replay_host.h"

#include "app/exit_status.h"
#include "pc/pit_timer.h"
#include "pc/program_end.h"
#include "pc/tones.h"

ReplayHost::ReplayHost(const Recording& recording)
    : recording_(recording), clock_index_(recording.header.start_clock_index) {
  if (!recording_.idle_before.empty()) idle_left_ = recording_.idle_before[0];
}

int64_t ReplayHost::LocalNanos() {
  return ClockIndexStart(clock_index_);
}

void ReplayHost::Poll() {
  ++polls_;
  if (idle_left_ > 0) {
    --idle_left_;
    AfterPoll();
    return;
  }
  if (next_ >= recording_.polls.size()) {
    ran_out_ = true;
    throw ProgramEnd{kExitRecordingEnded, 0};
  }
  const PollRecord& poll = recording_.polls[next_++];
  if (next_ < recording_.polls.size()) idle_left_ = recording_.idle_before[next_];
  if (poll.clock_index != clock_index_) BeforeClockMoves(poll.clock_index);
  clock_index_ = poll.clock_index;
  for (int64_t i = 0; i < poll.tone_ticks; ++i) {
    if (!Tones().TimerRunning()) {
      ++divergences_;
      break;
    }
    const TonePlayer::TickResult result = Tones().Tick();
    if (result.started) tones_.push_back({polls_, result.started->divisor, result.started->length});
  }
  AfterPoll();
  for (const HostEvent& e : poll.events) ApplyHostEvent(e);
}
