// What a poll of the game takes in from outside, in one order for every host: the clock, the
// tone timer's ticks, one stroke of input and the end; then the poll is written to the recording
// and only then handed to the PC, so a recording holds each poll as the game took it in and a
// replay, which takes the same things in the same order, runs the game again as it ran.
#pragma once

#include <cstdint>

#include "hosts/replay/recording.h"
#include "hosts/shared/stroke_queue.h"

// Writes the poll to the recording, when there is one, then applies its events in order: a
// close among them ends the program after the poll is written.
void RecordAndApply(const PollRecord& poll, RecordingWriter* recorder);

// Where a live host's time, sound and input come from.
class PollSources {
 public:
  virtual ~PollSources() = default;
  // The host's local time now, in nanoseconds.
  virtual int64_t Nanos() = 0;
  // The tone timer's ticks that fell due since the last call.
  virtual int64_t TakeToneTicks() = 0;
  // Moves the input that arrived since the last call into the poll's stroke queue.
  virtual void GatherInput() {}
  // The player or the system asked the program to end.
  virtual bool CloseRequested() { return false; }
};

// The poll step of a host the player plays on (the desktop's, the page's). The host keeps the
// way it rests and shows the screen; this keeps what a poll takes in and when it may rest.
class LivePoll {
 public:
  // strokes: where the host's input waits for the PC; recorder: where every poll is written, or
  // null; start_nanos: the host's local time at power-on.
  LivePoll(PollSources& sources, StrokeQueue& strokes, RecordingWriter* recorder,
           int64_t start_nanos);

  // The time of the last poll, as the first nanosecond of its clock step.
  int64_t LocalNanos() const { return local_nanos_; }
  // Whether this poll may rest before it takes in: not while input of a burst waits, nor in the
  // polls just after a change, which the game sees only as it goes on; but after pointer motion
  // alone taken in at rest, once the game has drawn it (a poll showed a changed screen and a
  // later one finds nothing more to show). shown_changed: this poll showed a changed screen.
  bool MayRest(bool shown_changed = false);
  // Takes in the clock, the tone ticks, one stroke and the end, writes the poll to the recording
  // and applies it.
  void TakeIn();

 private:
  PollSources& sources_;
  StrokeQueue& strokes_;
  RecordingWriter* recorder_;
  int64_t local_nanos_;
  int polls_before_rest_ = 0;
  bool motion_at_rest_ = false;  // the last change was pointer motion alone, taken in at rest
  bool drawn_ = false;           // a changed screen was shown since it
  // Kept from poll to poll, so a poll allocates nothing.
  PollRecord poll_;
};
