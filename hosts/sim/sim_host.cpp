// The simulated host: time moves only when the game polls or the test advances it, so a whole game
// replays tick for tick. Poll runs hundreds of thousands of times per simulated minute, so its
// common path is two comparisons.
#include "hosts/sim/sim_host.h"

#include <algorithm>
#include <cmath>

#include "hosts/poll/poll_step.h"
#include "hosts/replay/recording.h"
#include "hosts/replay/screen_png.h"
#include "pc/clock.h"
#include "pc/tones.h"

SimHost::SimHost(int64_t start, int64_t step) : start_(start), step_(step), now_(start) {}

void SimHost::Poll() {
  now_ += step_;
  ++polls;
  // Taken in as the live hosts take a poll in: the clock, the tone ticks, then the input. Its
  // own record: an action may poll the game again before this poll is applied.
  PollRecord poll;
  poll.clock_index = ClockIndex(now_);
  poll.tone_ticks = DriveToneTimer();
  RunDue(&poll.events);
  RecordAndApply(poll, recorder_);
}

void SimHost::Advance(int64_t nanos) {
  const int64_t end = now_ + nanos;
  while (now_ < end) {
    now_ = std::min(now_ + step_, end);
    PollRecord step;
    RunDue(&step.events);
    DriveToneTimer();
    // No poll of the game: nothing is recorded.
    RecordAndApply(step, nullptr);
  }
}

void SimHost::RunDue(std::vector<HostEvent>* events) {
  events->clear();
  const int64_t elapsed = Elapsed();
  while (!script_.empty() && script_.begin()->first <= elapsed) {
    // Out of the script before it runs: the action may throw, or schedule more actions.
    auto node = script_.extract(script_.begin());
    if (auto* event = std::get_if<HostEvent>(&node.mapped())) {
      events->push_back(*event);
    } else {
      std::get<std::function<void()>>(node.mapped())();
    }
  }
}

int64_t SimHost::DriveToneTimer() {
  const int64_t elapsed = Elapsed();
  int64_t ran = 0;
  while (next_tone_tick_due_ <= elapsed) {
    if (Tones().TimerRunning()) {
      const TonePlayer::TickResult result = Tones().Tick();
      if (result.started) {
        tones_.push_back(
            {tone_ticks_done_, result.started->divisor, result.started->length, polls});
      }
      ++ran;
    }
    ++tone_ticks_done_;
    next_tone_tick_due_ = ToneTickStart(tone_ticks_done_);
  }
  // Nothing listens for the speaker here.
  Tones().TakeCommands();
  return ran;
}

void SimHost::At(int64_t t, std::function<void()> action) {
  // Equal keys go in after those already there, so equal times keep the order given.
  script_.emplace(t, std::move(action));
}

void SimHost::EventAt(int64_t t, const HostEvent& event) {
  script_.emplace(t, event);
}

void SimHost::MouseMoveAt(int64_t t, int x, int y) {
  EventAt(t, HostEvent::Pointer(x, y));
}

void SimHost::ClickAt(int64_t t, int x, int y) {
  EventAt(t, HostEvent::Pointer(x, y));
  EventAt(t, HostEvent::Button(0, true));
  // Timed from the press as it ran, so at least one poll sees the button down.
  At(t, [this] { EventAt(Elapsed() + step_, HostEvent::Button(0, false)); });
}

void SimHost::KeyAt(int64_t t, uint8_t character, uint8_t scan) {
  EventAt(t, HostEvent::KeyDown());
  EventAt(t, HostEvent::Key({character, scan}));
}

void SimHost::TypeAt(int64_t t, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int64_t offset = std::llround(static_cast<double>(i) * kClockTick * kNanosPerSecond);
    KeyAt(t + offset, static_cast<uint8_t>(text[i]));
  }
}

void SimHost::KeyDownAt(int64_t t) {
  EventAt(t, HostEvent::KeyDown());
}

void SimHost::CloseAt(int64_t t) {
  EventAt(t, HostEvent::Close());
}

std::string SimHost::WriteScreenPng(const std::string& path) {
  return ::WriteScreenPng(path);
}
