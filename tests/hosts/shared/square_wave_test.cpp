// The speaker's renderer without SDL: pitches, lengths and seams of the game's tones, their
// spectrum, and the renderer's independence of the audio callback's block size.
#include "hosts/shared/square_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "hosts/shared/tone_ticker.h"
#include "pc/tones.h"
#include "tests/support/shot_sequence_check.h"
#include "tests/support/tone_analysis.h"
#include "tests/support/tone_sequence.h"

namespace {

constexpr int kRate = SquareWaveRenderer::kSampleRate;

// A renderer driven by a tone player of its own, as the audio callback drives the global one.
struct Speaker {
  TonePlayer player;
  ToneTicker ticker{player};
  SquareWaveRenderer renderer;
  std::vector<float> samples;

  void Render(int n) {
    const size_t at = samples.size();
    samples.resize(at + n);
    renderer.Render(samples.data() + at, n, [this] { return ticker.Tick(); });
  }
  void Queue(int16_t frequency, uint16_t ticks) {
    player.Enqueue({frequency == 0 ? uint16_t{18} : DivisorFor(frequency), ticks});
  }
};

TEST(SquareWave, ShotSequenceHasItsPitchesAndLengthsBackToBackThenSilence) {
  Speaker s;
  s.Render(1000);
  for (const SequenceTone& t : kShotSequence) s.Queue(t.frequency, t.ticks);
  s.Render(kRate);

  const MeasuredSound m = ExpectShotSequence(s.samples);
  EXPECT_FALSE(s.player.TimerRunning());
  // The first tone starts on the first tick after it was queued, at the tick's own instant.
  const double first_tick =
      std::ceil(999.0 * SquareWaveRenderer::kUnitsPerSample / SquareWaveRenderer::kUnitsPerTick) *
      kSamplesPerTick;
  EXPECT_GE(m.onset, first_tick + SquareWaveRenderer::kDelaySamples);
  EXPECT_LE(m.onset, first_tick + SquareWaveRenderer::kDelaySamples + 3);
}

TEST(SquareWave, RestOfDivisor18IsSilenceOfItsLength) {
  Speaker s;
  s.Queue(500, 33);
  s.Queue(0, 33);
  s.Queue(500, 33);
  s.Render(kRate / 2);
  const MeasuredSound m = MeasureSound(s.samples, SquareWaveRenderer::kAmplitude, kRate);
  EXPECT_NEAR(m.offset - m.onset, 99 * kSamplesPerTick, 1.0);
  EXPECT_NEAR(m.longest_quiet_run, 33 * kSamplesPerTick, 3.0);
}

TEST(SquareWave, SilencingStopsTheSoundWithinATick) {
  Speaker s;
  s.Queue(500, 5000);
  s.Render(kRate / 10);
  EXPECT_GT(PeakFrom(s.samples, kRate / 20), 0.18);
  const size_t cut = s.samples.size();
  s.player.Silence();
  s.Render(kRate / 2);
  const size_t settled =
      cut + static_cast<size_t>(kSamplesPerTick) + SquareWaveRenderer::kDelaySamples + kRate / 1000;
  EXPECT_LT(PeakFrom(s.samples, settled), 0.01);
  EXPECT_FALSE(s.player.TimerRunning());
}

// Whatever blocks the audio device asks for, the sound is the same to the last bit.
TEST(SquareWave, BlockSizesDoNotChangeTheSound) {
  const int total = kRate / 2;
  auto render = [&](const std::vector<int>& pattern) {
    Speaker s;
    for (const SequenceTone& t : kShotSequence) s.Queue(t.frequency, t.ticks);
    for (size_t i = 0; static_cast<int>(s.samples.size()) < total; ++i) {
      const int n = std::min(pattern[i % pattern.size()], total - int(s.samples.size()));
      s.Render(n);
    }
    return s.samples;
  };
  const std::vector<float> whole = render({total});
  const std::vector<std::vector<int>> patterns = {{1}, {7}, {256}, {1000, 3, 4096, 82}};
  for (const auto& pattern : patterns) {
    SCOPED_TRACE(pattern.front());
    EXPECT_EQ(render(pattern), whole);
  }
}

// In-place radix-2 FFT, n a power of two.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / len);
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Strongest spectral line away from DC and the tone's harmonics, relative to the fundamental,
// in dB. Harmonics that fold over Nyquist land between the harmonics and show here.
double WorstAliasDb(const std::vector<float>& x, double f0) {
  constexpr size_t kN = 16384;
  std::vector<std::complex<double>> a(kN);
  const size_t from = x.size() - kN;
  for (size_t i = 0; i < kN; ++i) {
    const double p = 2 * std::numbers::pi * i / (kN - 1);  // 4-term Blackman-Harris
    const double w =
        0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
    a[i] = w * x[from + i];
  }
  Fft(a);
  const double bin_hz = double(kRate) / kN;
  auto power = [&](size_t k) { return std::norm(a[k]); };
  const size_t f0_bin = static_cast<size_t>(std::lround(f0 / bin_hz));
  double fundamental = 0;
  for (size_t k = f0_bin - 4; k <= f0_bin + 4; ++k) fundamental = std::max(fundamental, power(k));
  double worst = 0;
  for (size_t k = 8; k < kN / 2; ++k) {
    const double harmonic = k * bin_hz / f0;
    if (std::fabs(harmonic - std::round(harmonic)) * f0 < 8 * bin_hz) continue;
    worst = std::max(worst, power(k));
  }
  return 10 * std::log10(worst / fundamental);
}

TEST(SquareWave, EdgesAreBandLimited) {
  const uint16_t divisor = 397;  // 3005.5 Hz: its 8th harmonic and up fold back
  const double f0 = kPitClockHz / divisor;
  Speaker s;
  s.player.Enqueue({divisor, 2000});
  s.Render(kRate / 2);
  EXPECT_LT(WorstAliasDb(s.samples, f0), -60.0);

  // The measure sees aliasing where there is some: a naive square of the same pitch.
  std::vector<float> naive(kRate / 2);
  for (size_t i = 0; i < naive.size(); ++i) {
    naive[i] = std::fmod(i * f0 / kRate, 1.0) < 0.5 ? 0.2f : -0.2f;
  }
  EXPECT_GT(WorstAliasDb(naive, f0), -40.0);
}

}  // namespace
