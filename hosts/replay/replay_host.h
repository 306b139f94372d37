// A host that plays a recording back: each poll of the game takes in exactly what the recorded
// poll took in, so the game runs again as it ran, as fast as the processor allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/replay/recording.h"
#include "pc/host.h"
#include "status/exit_status.h"

class ReplayHost : public Host {
 public:
  explicit ReplayHost(const Recording& recording);

  int64_t LocalNanos() override;
  // Takes in the next recorded poll; past the end, ends the program with kExitRecordingEnded.
  void Poll() override;
  void WarpPointer(int, int) override {}
  bool Interactive() override { return recording_.header.interactive; }

  // The game polled past the last record.
  bool RanOut() const { return ran_out_; }
  // "" or, once it ran out, what to tell: the recording ended before the game did (and where it
  // was cut, if it was).
  std::string EndNote() const;
  // Recorded tone ticks that found the timer stopped: the game did not follow the recording.
  int64_t Divergences() const { return divergences_; }
  // Records the game never took in: after the program's end, the game did not follow the
  // recording either (a live host records up to its last poll).
  bool LeftOver() const { return taken_ < recording_.records || events_left_ > 0; }
  // "" or how the game did not follow the recording, one line; with_left_over, records left
  // at the end count too (not where a viewer may end the replay early).
  std::string DivergenceNote(bool with_left_over) const;
  int64_t ClockIndex() const { return clock_index_; }
  int64_t Polls() const { return polls_; }
  // Every tone the game's player began, with the poll (counted in Polls) it began at.
  struct StartedTone {
    int64_t poll;
    uint16_t divisor, length;
    bool operator==(const StartedTone&) const = default;
  };
  const std::vector<StartedTone>& TonesStarted() const { return tones_; }

 protected:
  // Called before a record that moves the clock is taken in (the window's replay keeps pace
  // here) and after each poll (it hands sounds and frames over there).
  virtual void BeforeClockMoves(int64_t /*new_index*/) {}
  virtual void AfterPoll() {}

 private:
  // The next record's counts, read ahead so its idle polls are known.
  void ReadAhead();

  const Recording& recording_;
  RecordingCursor cursor_;
  RecordHead next_;
  bool has_next_ = false;
  uint64_t idle_left_ = 0;
  int64_t clock_index_;
  int64_t polls_ = 0;
  int64_t divergences_ = 0;
  uint64_t taken_ = 0;        // records taken in
  uint64_t events_left_ = 0;  // of the last one, not yet applied
  bool ran_out_ = false;
  std::vector<StartedTone> tones_;
};

// The status a replay ends with: kExitDiverged when the game did not follow the recording (as
// DivergenceNote says), else the program's own.
int ReplayStatus(const ReplayHost& host, int program_status, bool with_left_over);
