// The PC speaker in the page. Where the browser plays sound, the tone timer runs on the sound's
// own clock, as on the desktop: the game's polls render the shared square waves a little ahead
// of the audio clock, with a tone player of their own that plays what the game queued, and hand
// them to the audio thread (an AudioWorklet that plays each block at the clock's sample it was
// rendered for); the ticks they render are the ticks the game's tone player takes. The page's
// thread may stall (a busy machine) by up to that lead without the sound stumbling. Until the
// browser lets sound start (after the player's first press), or when it stops playing, the timer
// runs silent on the clock with the same timing. Either way the game's tone player moves only at
// the game's polls.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/shared/square_wave.h"
#include "hosts/shared/tone_ticker.h"
#include "pc/tones.h"

class WebSpeaker {
 public:
  static constexpr int kRate = SquareWaveRenderer::kSampleRate;
  // The sound is rendered up to 100 ms ahead of the audio clock, once less than 60 ms is left:
  // on a busy machine the clock moves in jumps of 20 ms and more, and the page's timers wake
  // late.
  static constexpr int64_t kLeadSamples = kRate * 100 / 1000;
  static constexpr int64_t kRefillSamples = kRate * 60 / 1000;

  // Makes the page's audio graph; without one the timer runs silent on the clock.
  void Start();
  // At a poll: the tones the game queued since the last call, for the sound when it plays.
  void SendCommands(const std::vector<TonePlayer::Command>& commands);
  // At a poll: renders the sound on as far as it is due and returns the tone-timer ticks since
  // the last call, the ones rendered or the clock's.
  int64_t TakeTicks();
  // For a poll that sleeps while the game's timer runs: milliseconds until another tick can be
  // counted (the clock's next one, or the sound's next refill).
  double MillisToNextTick() const;
  // A press of the player's: the browser lets sound start now.
  void PlayerActed();
  // Paused, the sound stops where it is and the timer stands still; resumed, both go on from
  // there, the time paused taken out.
  void Pause(bool paused);
  // The sound plays a tone, or its end: the poll must wake to render on.
  bool Sounding() const { return source_ == Source::kSound && !asleep_ && quiet_samples_ == 0; }

 private:
  enum class Source { kClock, kSound };
  bool SoundUsable() const;
  bool SoundStopped(double now_ms);
  void UseClock();
  void UseSound();
  void RenderTo(int64_t end, bool heard);
  void NoteQuiet(int64_t samples, bool silent);

  bool opened_ = false;
  Source source_ = Source::kClock;
  // The clock's timer: when it started counting, and the ticks counted since.
  double clock_start_ms_ = 0;
  int64_t clock_ticks_taken_ = 0;
  // The sound's timer: samples rendered, as the audio clock counts them, and their ticks (the
  // renderer's count) taken by the game.
  SquareWaveRenderer renderer_;
  TonePlayer sounding_;
  std::optional<ToneTicker> ticker_;
  std::vector<TonePlayer::Command> pending_;
  int64_t rendered_to_ = 0;
  int64_t sound_ticks_taken_ = 0;
  int64_t played_ = 0;          // where the audio clock was at the last look
  double played_moved_ms_ = 0;  // when it last moved, or the sound was asked to resume
  int64_t quiet_samples_ = 0;
  bool asleep_ = false;  // suspended by us in a long silence
  std::optional<double> paused_at_ms_;
  bool suspended_for_pause_ = false;
  std::vector<float> block_;
};
