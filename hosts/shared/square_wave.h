// The PC speaker's sound as samples: a square wave at 1193180 / divisor Hz, switched and
// re-pitched on the tone timer's ticks, with band-limited edges and a small speaker's filters.
// Time runs on an exact integer grid shared by the sample clock and the timer chip's clock, so
// every tick, and so every tone's start and end, falls at a fixed place to the sample.
#pragma once

#include <cstdint>
#include <functional>

#include "hosts/shared/band_limited_step.h"
#include "hosts/shared/speaker_filters.h"
#include "pc/pit_timer.h"

// What the speaker does after a tone-timer tick.
struct SpeakerLine {
  bool on = false;
  uint16_t divisor = 0;  // of the square wave while on
};

class SquareWaveRenderer {
 public:
  static constexpr int kSampleRate = 48000;
  // One second is 2,863,632,000 grid units: 59659 per sample at 48 kHz, 2400 per cycle of the
  // 1193180 Hz timer chip, so 4,915,200 per tone-timer tick (2048 cycles).
  static constexpr int64_t kUnitsPerSample = 59659;
  static constexpr int64_t kUnitsPerPitCycle = 2400;
  static constexpr int64_t kUnitsPerTick = kPitCyclesPerToneTick * kUnitsPerPitCycle;
  static_assert(kUnitsPerSample * kSampleRate == kUnitsPerPitCycle * kPitHz);
  // Peak of a sounding tone before the filters: about -13 dBFS, -12 dBFS at the filters' peaks.
  static constexpr double kAmplitude = 0.22;
  // Divisors below this give a wave above Nyquist, which band-limited is silence.
  static constexpr uint16_t kLowestAudibleDivisor = 50;
  // The band-limited edges are centred this many samples late, so their rise can start early.
  static constexpr int kDelaySamples = band_limited_step::kHalfWidth;

  // Called on every tone-timer tick, in order; returns what the speaker does from that tick on.
  using TickSource = std::function<SpeakerLine()>;

  SquareWaveRenderer();

  // Silent, at time 0, with the first tick due at once.
  void Reset();

  // Renders the next n mono samples. tick is called for every tick whose instant falls before
  // the last of them, so a tick's effect starts within the same call.
  void Render(float* out, int n, const TickSource& tick);

  // Ticks and samples done since Reset.
  int64_t Ticks() const { return ticks_; }
  int64_t Samples() const { return sample_; }

 private:
  void ApplyLine(SpeakerLine line, int64_t at);
  void AddStep(double height, int64_t at);
  double TakeSample();

  static constexpr int kRing = 64;  // > 2 * kHalfWidth + 1, a power of two
  double pending_[kRing];           // band-limited steps still rising, by output sample
  double settle_[kRing];            // step heights that have finished rising, by output sample
  double base_ = 0.0;               // sum of the steps that have finished rising

  int64_t sample_ = 0;     // index of the next output sample
  int64_t next_tick_ = 0;  // grid time of the next tick
  int64_t ticks_ = 0;
  bool sounding_ = false;    // an audible square wave is running
  int level_ = 0;            // the wave's level now: -1, 0 or +1
  int64_t half_period_ = 0;  // grid units
  int64_t next_edge_ = 0;    // grid time of the wave's next edge

  SpeakerLowPass low_pass_;
  DcBlocker dc_blocker_;
};
