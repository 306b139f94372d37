#include "hosts/shared/square_wave.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kLowPassHz = 6500.0;
constexpr double kLowPassQ = 0.6;
constexpr double kDcBlockerHz = 5.0;

}  // namespace

SquareWaveRenderer::SquareWaveRenderer()
    : low_pass_(kSampleRate, kLowPassHz, kLowPassQ), dc_blocker_(kSampleRate, kDcBlockerHz) {
  band_limited_step::At(0.0);  // builds the step table now, not in the first audio callback
  Reset();
}

void SquareWaveRenderer::Reset() {
  std::fill(std::begin(pending_), std::end(pending_), 0.0);
  std::fill(std::begin(settle_), std::end(settle_), 0.0);
  base_ = 0.0;
  sample_ = 0;
  next_tick_ = 0;
  ticks_ = 0;
  sounding_ = false;
  level_ = 0;
  half_period_ = 0;
  next_edge_ = 0;
  low_pass_ = SpeakerLowPass(kSampleRate, kLowPassHz, kLowPassQ);
  dc_blocker_ = DcBlocker(kSampleRate, kDcBlockerHz);
}

void SquareWaveRenderer::Render(float* out, int n, const TickSource& tick) {
  constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < n; ++i) {
    // Every event before this output sample's instant shapes it (and later ones).
    const int64_t limit = sample_ * kUnitsPerSample;
    for (;;) {
      const int64_t edge = sounding_ ? next_edge_ : kNever;
      if (edge < limit && edge <= next_tick_) {
        AddStep(-2.0 * level_, edge);
        level_ = -level_;
        next_edge_ += half_period_;
      } else if (next_tick_ < limit) {
        const int64_t at = next_tick_;
        next_tick_ += kUnitsPerTick;
        ++ticks_;
        ApplyLine(tick(), at);
      } else {
        break;
      }
    }
    out[i] = static_cast<float>(TakeSample());
  }
}

void SquareWaveRenderer::ApplyLine(SpeakerLine line, int64_t at) {
  const bool audible = line.on && line.divisor >= kLowestAudibleDivisor;
  if (!audible) {
    if (level_ != 0) AddStep(-level_, at);
    level_ = 0;
    sounding_ = false;
    return;
  }
  // The timer chip counts down by two per cycle in square-wave mode: each half lasts divisor/2.
  const int64_t half = line.divisor * kUnitsPerPitCycle / 2;
  if (!sounding_) {
    AddStep(1.0, at);
    level_ = 1;
    sounding_ = true;
    next_edge_ = at + half;
  } else if (half != half_period_) {
    // Keep the wave's phase: what was left of the old half-cycle is stretched to the new one,
    // so a change of pitch adds no edge of its own and no click.
    const int64_t left = next_edge_ - at;
    next_edge_ = at + std::max<int64_t>(1, left * half / half_period_);
  }
  half_period_ = half;
}

void SquareWaveRenderer::AddStep(double height, int64_t at) {
  // The step's instant, in samples, on the output's delayed time line.
  const int64_t whole = at / kUnitsPerSample;
  const double fraction = static_cast<double>(at - whole * kUnitsPerSample) / kUnitsPerSample;
  // It shapes output samples whole+1 .. whole+2W (W = half width) and is settled after them.
  // Output sample j shows the step at j - kDelaySamples - (whole + fraction) samples after it.
  constexpr int kWidth = 2 * band_limited_step::kHalfWidth;
  for (int k = 1; k <= kWidth; ++k) {
    const double x = k - kDelaySamples - fraction;
    pending_[(whole + k) & (kRing - 1)] += height * band_limited_step::At(x);
  }
  settle_[(whole + kWidth + 1) & (kRing - 1)] += height;
}

double SquareWaveRenderer::TakeSample() {
  const int slot = static_cast<int>(sample_ & (kRing - 1));
  base_ += settle_[slot];
  const double value = base_ + pending_[slot];
  settle_[slot] = 0.0;
  pending_[slot] = 0.0;
  ++sample_;
  return dc_blocker_.Step(low_pass_.Step(kAmplitude * value));
}
