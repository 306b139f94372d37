#include "hosts/web/web_speaker.h"

#include <emscripten.h>

#include <algorithm>

#include "hosts/web/browser.h"
#include "pc/pit_timer.h"

namespace {

// An audio clock that has not moved in this long while a tone waits has stopped (the browser
// suspended the sound, the device went away): the clock takes over so the game never hangs.
constexpr double kStalledMs = 300;

constexpr int kAudioRunning = 2, kAudioSuspended = 1;

int64_t TicksInMillis(double ms) {
  return ToneTicksIn(static_cast<int64_t>(std::max(ms, 0.0) * 1e6));
}

}  // namespace

void WebSpeaker::Start() {
  opened_ = zap_audio_open(kRate) != 0;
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
  played_ = rendered_to_ = static_cast<int64_t>(zap_audio_position());
  played_moved_ms_ = emscripten_get_now();
  sound_ticks_taken_ = 0;
  quiet_samples_ = 0;
  source_ = Source::kSound;
}

void WebSpeaker::SendCommands(const std::vector<TonePlayer::Command>& commands) {
  if (commands.empty() || source_ != Source::kSound) return;
  pending_.insert(pending_.end(), commands.begin(), commands.end());
  if (asleep_) {
    asleep_ = false;
    quiet_samples_ = 0;
    played_moved_ms_ = emscripten_get_now();
    zap_audio_resume();
  }
}

// Renders the sound up to sample `end` of the audio clock, handing it to the audio thread when
// it will be heard (not when the audio clock has passed it already).
void WebSpeaker::RenderTo(int64_t end, bool heard) {
  ApplyToneCommands(sounding_, pending_);
  pending_.clear();
  const int64_t at = rendered_to_;
  const int n = static_cast<int>(end - at);
  block_.resize(static_cast<size_t>(n));
  renderer_.Render(block_.data(), n, [this] { return ticker_->Tick(); });
  rendered_to_ = end;
  const bool silent = SilentBlock(block_.data(), n);
  if (heard && !silent) zap_audio_play(block_.data(), n, static_cast<double>(at));
  NoteQuiet(n, silent);
}

void WebSpeaker::NoteQuiet(int64_t samples, bool silent) {
  if (sounding_.TimerRunning() || !silent) {
    quiet_samples_ = 0;
    return;
  }
  quiet_samples_ = std::min<int64_t>(quiet_samples_ + samples, kQuietSamplesBeforeSleep);
  if (quiet_samples_ >= kQuietSamplesBeforeSleep && !asleep_ && !Tones().TimerRunning()) {
    asleep_ = true;
    zap_audio_suspend();
  }
}

// The audio clock has stood still too long while the game waits on its tones.
bool WebSpeaker::SoundStopped(double now_ms) {
  const int64_t played = static_cast<int64_t>(zap_audio_position());
  if (played != played_ || asleep_) {
    played_ = played;
    played_moved_ms_ = now_ms;
    return false;
  }
  return zap_audio_state() == 0 ||
         (Tones().TimerRunning() && now_ms - played_moved_ms_ > kStalledMs);
}

int64_t WebSpeaker::TakeTicks() {
  const double now = emscripten_get_now();
  if (source_ == Source::kClock && !Tones().TimerRunning() && SoundUsable()) UseSound();
  if (source_ == Source::kSound && SoundStopped(now)) UseClock();
  if (source_ == Source::kClock) {
    const int64_t counted = TicksInMillis(now - clock_start_ms_);
    const int64_t due = counted - clock_ticks_taken_;
    clock_ticks_taken_ = counted;
    return due;
  }
  // What the audio clock has passed was not heard (the page was slow): its ticks still ran.
  while (rendered_to_ < played_) {
    RenderTo(std::min(played_, rendered_to_ + kRate), false);
  }
  if (rendered_to_ - played_ < kRefillSamples && !asleep_) RenderTo(played_ + kLeadSamples, true);
  const int64_t due = renderer_.Ticks() - sound_ticks_taken_;
  sound_ticks_taken_ = renderer_.Ticks();
  return due;
}

double WebSpeaker::MillisToNextTick() const {
  if (source_ == Source::kSound) {
    const double ahead = static_cast<double>(rendered_to_ - played_ - kRefillSamples);
    return std::max(ahead * 1000.0 / kRate, 1.0);
  }
  const double elapsed = emscripten_get_now() - clock_start_ms_;
  const double next = static_cast<double>(ToneTickStart(TicksInMillis(elapsed) + 1)) / 1e6;
  return std::max(next - elapsed, 0.0);
}

void WebSpeaker::PlayerActed() {
  if (paused_at_ms_) return;
  if (opened_ && !asleep_ && zap_audio_state() == kAudioSuspended) zap_audio_resume();
}

void WebSpeaker::Pause(bool paused) {
  const double now = emscripten_get_now();
  if (paused == paused_at_ms_.has_value()) return;
  if (paused) {
    paused_at_ms_ = now;
    // A suspended audio clock stands still: what was rendered ahead plays on after the pause.
    suspended_for_pause_ = opened_ && zap_audio_state() == kAudioRunning;
    if (suspended_for_pause_) zap_audio_suspend();
    return;
  }
  clock_start_ms_ += now - *paused_at_ms_;
  paused_at_ms_.reset();
  played_moved_ms_ = now;
  if (suspended_for_pause_) zap_audio_resume();
  suspended_for_pause_ = false;
}
