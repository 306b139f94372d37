// The real PC on Linux: the game's Host, living on the game's thread. At each poll it takes in,
// in one place, everything the game can observe from outside: the time of day, the tone timer's
// ticks and the window's input, and can write all of it to a recording. A replay host in the
// window takes the same things from a recording instead.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/poll/poll_step.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/replay_host.h"
#include "hosts/sdl/run_options.h"
#include "hosts/sdl/window_link.h"
#include "hosts/shared/local_clock.h"
#include "pc/host.h"

class SdlHost final : public Host, private PollSources {
 public:
  // recorder: where every poll is written, or null.
  SdlHost(WindowLink& link, RecordingWriter* recorder, bool interactive);

  // The time of the last poll, as the first nanosecond of its clock step.
  int64_t LocalNanos() override { return step_.LocalNanos(); }
  // Hands a changed screen to the window, sleeps until something the game can see may change
  // (the clock's next step, the tone timer's next tick while it runs, input, the end), then takes
  // in the clock, the tone ticks and the input.
  void Poll() override;
  void WarpPointer(int x, int y) override;
  bool Interactive() override { return interactive_; }

  // The header a recording of this host starts with.
  RecordingHeader Header() const;

 private:
  // The local time the game lives in: the host's, less the time paused.
  int64_t Nanos() override;
  int64_t TakeToneTicks() override;
  void GatherInput() override;
  bool CloseRequested() override;
  std::chrono::steady_clock::time_point NextChange();

  WindowLink& link_;
  bool interactive_;
  LocalClock clock_;
  int64_t paused_nanos_ = 0;
  StrokeQueue strokes_;  // taken from the window, not yet given to the PC
  LivePoll step_;
};

// Plays a recording in the window at its own pace, with its sounds.
class SdlReplayHost final : public ReplayHost {
 public:
  SdlReplayHost(WindowLink& link, const Recording& recording);

 private:
  void BeforeClockMoves(int64_t new_index) override;
  void AfterPoll() override;

  WindowLink& link_;
  int64_t start_nanos_;
  std::chrono::steady_clock::time_point started_;
};

// A SIGINT or SIGTERM ends the program as closing the window does.
void InstallQuitSignals();
bool QuitSignalled();

// Opens the window and the speaker, runs the program on its own thread while this thread shows
// the screen and feeds it input, then releases everything. Returns the program's exit status,
// or 1 with one line on stderr when no window can be opened. *changes, when given, receives what
// the player changed while playing (full screen, the window's size, the volume).
int RunOnSdl(const std::function<int(Host&)>& program, const SdlRunOptions& options = {},
             SdlRunChanges* changes = nullptr);
