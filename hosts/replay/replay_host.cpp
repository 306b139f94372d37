/*
 * Feeds a recording to the game one poll at a time. One record's counts are held read ahead: its
 * idle polls are used up first, then its clock, tone ticks and events are taken in at a single
 * poll. The cursor decodes in order, so a record's events must all be drawn before ReadAhead asks
 * for the next one.
 */
#include "hosts/replay/replay_host.h"

#include "pc/pit_timer.h"
#include "pc/program_end.h"
#include "pc/tones.h"
#include "status/exit_status.h"

ReplayHost::ReplayHost(const Recording& recording)
    : recording_(recording), cursor_(recording), clock_index_(recording.header.start_clock_index) {
  ReadAhead();
}

void ReplayHost::ReadAhead() {
  has_next_ = cursor_.Next(&next_);
  idle_left_ = has_next_ ? next_.idle : 0;
}

std::string ReplayHost::EndNote() const {
  if (!ran_out_) return "";
  const std::string note = "the recording ended before the game did";
  return recording_.cut.empty() ? note : note + ": it was " + recording_.cut;
}

std::string ReplayHost::DivergenceNote(bool with_left_over) const {
  if (divergences_ != 0) {
    return "the game did not follow the recording (" + std::to_string(divergences_) + " times)";
  }
  if (with_left_over && LeftOver()) return "the game ended before the recording did";
  return "";
}

int ReplayStatus(const ReplayHost& host, int program_status, bool with_left_over) {
  return host.DivergenceNote(with_left_over).empty() ? program_status : kExitDiverged;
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
  if (!has_next_) {
    ran_out_ = true;
    throw ProgramEnd{kExitRecordingEnded, 0};
  }
  const RecordHead poll = next_;
  ++taken_;
  // The hook runs while clock_index_ still holds the old index, so an override can compare the
  // two.
  if (poll.clock_index != clock_index_) BeforeClockMoves(poll.clock_index);
  clock_index_ = poll.clock_index;
  for (int64_t i = 0; i < poll.tone_ticks; ++i) {
    // A stopped timer counts as one divergence for the record, however many of its ticks remain.
    if (!Tones().TimerRunning()) {
      ++divergences_;
      break;
    }
    const TonePlayer::TickResult result = Tones().Tick();
    if (result.started) tones_.push_back({polls_, result.started->divisor, result.started->length});
  }
  AfterPoll();
  // One event at a time as it is read: a record of millions of events needs no room for them.
  for (events_left_ = poll.events; events_left_ > 0;) {
    const HostEvent event = cursor_.NextEvent();
    // Lowered before the event is applied, so if applying it leaves by an exception, LeftOver does
    // not count it.
    --events_left_;
    ApplyHostEvent(event);
  }
  ReadAhead();
}
