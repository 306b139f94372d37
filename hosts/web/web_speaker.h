// The PC speaker in the page. Where the browser plays sound, the tone timer runs where the PC's
// timer interrupt ran: in the audio graph's callback, ticking on the sample clock, with a tone
// player of its own that plays what the game queued, as on the desktop. Until the browser lets
// sound start (after the player's first press), or when it stops playing it, the timer runs
// silent on the clock with the same timing. Either way the game's tone player moves only at the
// game's polls.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/shared/square_wave.h"
#include "hosts/shared/tone_ticker.h"
#include "pc/tones.h"

class WebSpeaker {
 public:
  // 21 ms at 48 kHz: the page's thread also runs the game, so a block has room to spare.
  static constexpr int kBlockSamples = 1024;

  // Makes the page's audio graph; without one the timer runs silent on the clock.
  void Start();
  // At a poll: the tones the game queued since the last call, for the sound when it plays.
  void SendCommands(const std::vector<TonePlayer::Command>& commands);
  // At a poll: the tone-timer ticks since the last call, the ones the sound played or the
  // clock's.
  int64_t TakeTicks();
  // For a poll that sleeps while the game's timer runs: milliseconds until another tick can be
  // counted, or none when the sound's callback wakes the poll itself.
  std::optional<double> MillisToNextTick() const;
  // A press of the player's: the browser lets sound start now.
  void PlayerActed();
  // The audio graph's callback: the next n samples.
  float* Render(int n);

  bool Playing() const { return source_ == Source::kSound; }

 private:
  enum class Source { kClock, kSound };
  bool SoundUsable() const;
  void UseClock();
  void UseSound();

  bool opened_ = false;
  Source source_ = Source::kClock;
  // The clock's timer: when it started counting, and the ticks counted since.
  double clock_start_ms_ = 0;
  int64_t clock_ticks_taken_ = 0;
  // The sound's timer.
  SquareWaveRenderer renderer_;
  TonePlayer sounding_;
  std::optional<ToneTicker> ticker_;
  std::vector<TonePlayer::Command> pending_;
  int64_t sound_ticks_ = 0, sound_ticks_taken_ = 0;
  double last_render_ms_ = 0;
  int quiet_samples_ = 0;
  bool asleep_ = false;  // suspended by us in a long silence
  std::vector<float> block_;
};
