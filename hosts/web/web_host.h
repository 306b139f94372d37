// The game's hosts in the page: the live one, and the one that plays a recording back at its own
// pace. Both live on the page's one thread: a poll hands the thread back to the browser while
// nothing the game can see may change, and takes in, at one place, everything the game can
// observe from outside: the clock, the tone timer's ticks and the page's input. The live host
// writes all of it to a recording in the desktop's format.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/poll/poll_step.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/replay_host.h"
#include "hosts/shared/local_clock.h"
#include "hosts/web/canvas_view.h"
#include "hosts/web/page_input.h"
#include "hosts/web/page_pad.h"
#include "hosts/web/page_pause.h"
#include "hosts/web/web_speaker.h"
#include "pc/host.h"
#include "pc/tones.h"

// What the page gives a host: the canvas, the input (a gamepad's too), the speaker and the pause.
struct PageParts {
  CanvasView view;
  PageInput input;
  PagePad pad{input};
  WebSpeaker speaker;
  PagePause pause;
};

class WebHost final : public Host, private PollSources {
 public:
  // recorder: where every poll is written, or null.
  WebHost(PageParts& page, RecordingWriter* recorder);

  // The time of the last poll, as the first nanosecond of its clock step.
  int64_t LocalNanos() override { return step_.LocalNanos(); }
  // Sleeps until something the game can see may change (the clock's next step, the tone timer's
  // next tick while it runs, input), offering a changed screen to the canvas first, then takes
  // in the clock, the tone ticks and one stroke of input.
  void Poll() override;
  // A page cannot move the player's pointer: the driver keeps the game's place until it moves.
  void WarpPointer(int, int) override {}
  // A player watches the page: a fatal report waits for a key.
  bool Interactive() override { return true; }

  // The header a recording of this host starts with.
  RecordingHeader Header() const;

 private:
  int64_t Nanos() override { return Now(); }
  int64_t TakeToneTicks() override { return page_.speaker.TakeTicks(); }
  double MillisToNextChange() const;
  // The local time with the time paused taken out.
  int64_t Now() const { return clock_.Nanos() - paused_nanos_; }

  PageParts& page_;
  LocalClock clock_;
  int64_t paused_nanos_ = 0;
  // Keeps its poll from poll to poll: a poll with nothing alive to destroy calls straight
  // through, where one with a vector of its own would go through the script's exception wrapper
  // at every call.
  LivePoll step_;
  std::vector<TonePlayer::Command> commands_;
};

// Plays a recording on the canvas at its own pace, with its sounds; the page's input does not
// count.
class WebReplayHost final : public ReplayHost {
 public:
  WebReplayHost(PageParts& page, const Recording& recording);

 private:
  void BeforeClockMoves(int64_t new_index) override;
  void AfterPoll() override;

  PageParts& page_;
  int64_t start_nanos_;
  double started_ms_;
  std::vector<TonePlayer::Command> commands_;
};
