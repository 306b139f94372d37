/*
 * Gathers one poll from the host's sources, records and applies it, and tells the host when it may
 * rest. Each change that TakeIn finds starts a countdown of polls; MayRest, asked before the next
 * TakeIn, runs it down and refuses rest meanwhile.
 */
#include "hosts/poll/poll_step.h"

#include "pc/host_event.h"
#include "pc/pit_timer.h"

void RecordAndApply(const PollRecord& poll, RecordingWriter* recorder) {
  if (recorder != nullptr) recorder->Poll(poll);
  for (const HostEvent& e : poll.events) ApplyHostEvent(e);
}

LivePoll::LivePoll(PollSources& sources, StrokeQueue& strokes, RecordingWriter* recorder,
                   int64_t start_nanos)
    : sources_(sources),
      strokes_(strokes),
      recorder_(recorder),
      local_nanos_(StartOfClockStep(start_nanos)) {}

namespace {

bool MotionAlone(const PollRecord& poll, int64_t previous_index) {
  if (poll.clock_index != previous_index || poll.tone_ticks > 0 || poll.events.empty()) {
    return false;
  }
  for (const HostEvent& e : poll.events) {
    if (e.kind != HostEvent::Kind::kPointer) return false;
  }
  return true;
}

}  // namespace

bool LivePoll::MayRest(bool shown_changed) {
  if (polls_before_rest_ > 0) {
    // After motion taken in at rest, a call with shown_changed true sets drawn_, and the next one
    // with it false drops the rest of the countdown. Any other change waits out the full count.
    if (!(motion_at_rest_ && drawn_ && !shown_changed)) {
      drawn_ = drawn_ || shown_changed;
      --polls_before_rest_;
      return false;
    }
    polls_before_rest_ = 0;
  }
  return strokes_.Empty() && !sources_.CloseRequested();
}

void LivePoll::TakeIn() {
  const int64_t previous_index = ClockIndex(local_nanos_);
  // Rounded down to its clock step, since the recording keeps the step's index and not the
  // nanoseconds.
  local_nanos_ = StartOfClockStep(sources_.Nanos());
  poll_.clock_index = ClockIndex(local_nanos_);
  poll_.tone_ticks = RunToneTicks(sources_.TakeToneTicks());
  sources_.GatherInput();
  strokes_.TakeStroke(&poll_.events);
  if (sources_.CloseRequested()) poll_.events.push_back(HostEvent::Close());
  if (poll_.clock_index != previous_index || poll_.tone_ticks > 0 || !poll_.events.empty()) {
    // Motion that comes while an earlier change is still being drawn waits for all of it.
    motion_at_rest_ = polls_before_rest_ == 0 && MotionAlone(poll_, previous_index);
    drawn_ = false;
    polls_before_rest_ = kPollsAfterChange;
  }
  RecordAndApply(poll_, recorder_);
}
