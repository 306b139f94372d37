// The simulated host: time moves only when the game polls or the test advances it, so a whole game
// replays tick for tick. Poll runs hundreds of thousands of times per simulated minute, so its
// common path is two comparisons.
#include "platform/sim/sim_host.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/keyboard_queue.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/screen.h"
#include "platform/tones.h"
#include "tools/png/indexed_png.h"

namespace {

constexpr int64_t kPitHz = 1193180;
constexpr int64_t kPitCountsPerToneTick = 2048;

// Nanoseconds since power-on at which ToneTimer tick k falls due: the first whole nanosecond at
// or after k * 2048 / 1193180 s. 128 bits, since a day of ticks overflows 64 in the product.
int64_t ToneTickDue(int64_t k) {
  __int128 scaled = static_cast<__int128>(k) * kPitCountsPerToneTick * SimHost::kNanosPerSecond;
  return static_cast<int64_t>((scaled + kPitHz - 1) / kPitHz);
}

}  // namespace

SimHost::SimHost(int64_t start, int64_t step) : start_(start), step_(step), now_(start) {}

void SimHost::Poll() {
  now_ += step_;
  ++polls;
  RunDue();
  DriveToneTimer();
}

void SimHost::Advance(int64_t nanos) {
  const int64_t end = now_ + nanos;
  while (now_ < end) {
    now_ = std::min(now_ + step_, end);
    RunDue();
    DriveToneTimer();
  }
}

void SimHost::RunDue() {
  const int64_t elapsed = Elapsed();
  while (!script_.empty() && script_.begin()->first <= elapsed) {
    // Out of the script before it runs: the action may throw, or schedule more actions.
    auto node = script_.extract(script_.begin());
    node.mapped()();
  }
}

void SimHost::DriveToneTimer() {
  const int64_t elapsed = Elapsed();
  while (next_tone_tick_due_ <= elapsed) {
    TonePlayer::TickResult result = Tones().Tick();
    if (result.started) {
      tones_.push_back({tone_ticks_done_, result.started->divisor, result.started->length});
    }
    ++tone_ticks_done_;
    next_tone_tick_due_ = ToneTickDue(tone_ticks_done_);
  }
}

void SimHost::At(int64_t t, std::function<void()> action) {
  // Equal keys go in after those already there, so equal times keep the order given.
  script_.emplace(t, std::move(action));
}

void SimHost::MouseMoveAt(int64_t t, int x, int y) {
  At(t, [x, y] { Mouse().MoveTo(x, y); });
}

void SimHost::ClickAt(int64_t t, int x, int y) {
  At(t, [this, x, y] {
    Mouse().MoveTo(x, y);
    Mouse().Button(0, true);
    // Timed from the press as it ran, so at least one poll sees the button down.
    At(Elapsed() + step_, [] { Mouse().Button(0, false); });
  });
}

void SimHost::KeyAt(int64_t t, uint8_t character, uint8_t scan) {
  At(t, [character, scan] {
    Keyboard().KeyWentDown();
    Keyboard().Push({character, scan});
  });
}

void SimHost::TypeAt(int64_t t, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int64_t offset = std::llround(static_cast<double>(i) * kClockTick * kNanosPerSecond);
    KeyAt(t + offset, static_cast<uint8_t>(text[i]));
  }
}

void SimHost::KeyDownAt(int64_t t) {
  At(t, [] { Keyboard().KeyWentDown(); });
}

void SimHost::CloseAt(int64_t t) {
  At(t, [] { throw ProgramEnd{0, 0}; });
}

std::string SimHost::WriteScreenPng(const std::string& path) {
  const Screen& screen = CurrentScreen();
  if (screen.mode == ScreenMode::Text || screen.width <= 0) {
    return path + ": the screen is in text mode, with no pixels to write";
  }
  IndexedImage image;
  image.width = screen.width;
  image.height = screen.height;
  image.pixels.assign(screen.pixels, screen.pixels + screen.width * screen.height);
  return WriteIndexedPng(path, image);
}
