#include "hosts/web/web_speaker.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "hosts/web/browser.h"
#include "pc/pit_timer.h"

namespace {

// After this much silence with nothing to play the audio is suspended until the next tone:
// a running audio graph costs the page a share of a core for nothing.
constexpr int kQuietSamplesBeforeSleep = SquareWaveRenderer::kSampleRate / 2;
// Quieter than anything the renderer makes while a tone sounds, louder than its silence.
constexpr float kQuietLevel = 1e-3f;
// A sound that has not asked for a block in this long while a tone runs has stopped (the
// browser suspended it, the device went away): the clock takes over so the game never hangs.
constexpr double kStalledMs = 300;

constexpr int kAudioRunning = 2, kAudioSuspended = 1;

int64_t TicksInMillis(double ms) {
  return ToneTicksIn(static_cast<int64_t>(std::max(ms, 0.0) * 1e6));
}

}  // namespace

void WebSpeaker::Start() {
  opened_ = zap_audio_open(kBlockSamples, SquareWaveRenderer::kSampleRate) != 0;
  UseClock();
}

bool WebSpeaker::SoundUsable() const {
  if (!opened_) return false;
  const int state = zap_audio_state();
  return state == kAudioRunning || (state == kAudioSuspended && asleep_);
}

void WebSpeaker::UseClock() {
  source_ = Source::kClock;
  clock_start_ms_ = emscripten_get_now();
  clock_ticks_taken_ = 0;
}

void WebSpeaker::UseSound() {
  // The sound's player starts from silence, as the game's does now.
  renderer_.Reset();
  sounding_.Reset();
  ticker_.emplace(sounding_);
  pending_.clear();
  sound_ticks_ = sound_ticks_taken_ = 0;
  quiet_samples_ = 0;
  last_render_ms_ = emscripten_get_now();
  source_ = Source::kSound;
}

void WebSpeaker::SendCommands(const std::vector<TonePlayer::Command>& commands) {
  if (commands.empty() || source_ != Source::kSound) return;
  pending_.insert(pending_.end(), commands.begin(), commands.end());
  if (asleep_) {
    asleep_ = false;
    quiet_samples_ = 0;
    last_render_ms_ = emscripten_get_now();
    zap_audio_resume();
  }
}

int64_t WebSpeaker::TakeTicks() {
  const double now = emscripten_get_now();
  if (source_ == Source::kClock && !Tones().TimerRunning() && SoundUsable()) UseSound();
  if (source_ == Source::kSound && Tones().TimerRunning() &&
      (zap_audio_state() == 0 || now - last_render_ms_ > kStalledMs)) {
    UseClock();
  }
  if (source_ == Source::kSound) {
    const int64_t due = sound_ticks_ - sound_ticks_taken_;
    sound_ticks_taken_ = sound_ticks_;
    return due;
  }
  const int64_t counted = TicksInMillis(now - clock_start_ms_);
  const int64_t due = counted - clock_ticks_taken_;
  clock_ticks_taken_ = counted;
  return due;
}

std::optional<double> WebSpeaker::MillisToNextTick() const {
  if (source_ == Source::kSound) return std::nullopt;
  const double elapsed = emscripten_get_now() - clock_start_ms_;
  const double next = static_cast<double>(ToneTickStart(TicksInMillis(elapsed) + 1)) / 1e6;
  return std::max(next - elapsed, 0.0);
}

void WebSpeaker::PlayerActed() {
  if (opened_ && !asleep_ && zap_audio_state() == kAudioSuspended) zap_audio_resume();
}

float* WebSpeaker::Render(int n) {
  block_.assign(static_cast<size_t>(std::max(n, 0)), 0.0f);
  if (source_ != Source::kSound) return block_.data();
  last_render_ms_ = emscripten_get_now();
  for (const TonePlayer::Command& c : pending_) {
    if (c.kind == TonePlayer::Command::Kind::kEnqueue) {
      sounding_.Enqueue(c.tone);
    } else {
      sounding_.Silence();
    }
  }
  pending_.clear();
  sounding_.TakeCommands();  // this copy tells nobody
  int64_t ticks = 0;
  renderer_.Render(block_.data(), n, [this, &ticks] {
    ++ticks;
    return ticker_->Tick();
  });
  sound_ticks_ += ticks;
  const bool silent = std::all_of(block_.begin(), block_.end(),
                                  [](float v) { return std::fabs(v) <= kQuietLevel; });
  if (sounding_.TimerRunning() || !silent) {
    quiet_samples_ = 0;
  } else {
    quiet_samples_ = std::min(quiet_samples_ + n, kQuietSamplesBeforeSleep);
    if (quiet_samples_ >= kQuietSamplesBeforeSleep && !asleep_ && !Tones().TimerRunning()) {
      asleep_ = true;
      zap_audio_suspend();
    }
  }
  // A game waiting for room in the queue or for the end of its tones can go on.
  if (ticks > 0 && Tones().TimerRunning()) zap_wake();
  return block_.data();
}
