// What the game's shot sequence must sound like, wherever it was rendered: its four pitches,
// each tone's length to the sample, no gap, a comfortable level and silence after it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "hosts/shared/square_wave.h"
#include "tests/support/tone_analysis.h"
#include "tests/support/tone_sequence.h"

inline MeasuredSound ExpectShotSequence(const std::vector<float>& samples) {
  constexpr int kRate = SquareWaveRenderer::kSampleRate;
  const MeasuredSound m = MeasureSound(samples, SquareWaveRenderer::kAmplitude, kRate);
  EXPECT_EQ(m.error, "");
  EXPECT_EQ(m.tones.size(), std::size(kShotSequence));
  if (!m.error.empty() || m.tones.size() != std::size(kShotSequence)) return m;
  double total_ticks = 0;
  for (size_t i = 0; i < m.tones.size(); ++i) {
    const SequenceTone& t = kShotSequence[i];
    SCOPED_TRACE(t.frequency);
    EXPECT_NEAR(m.tones[i].frequency, SoundingHz(t.frequency), SoundingHz(t.frequency) * 1e-3);
    EXPECT_NEAR(m.tones[i].end - m.tones[i].start, t.ticks * kSamplesPerTick, 1.0);
    total_ticks += t.ticks;
  }
  EXPECT_NEAR(m.offset - m.onset, total_ticks * kSamplesPerTick, 1.0);
  EXPECT_LE(m.longest_quiet_run, 3) << "a gap inside the sequence";
  EXPECT_GT(m.peak, 0.18);  // about -12 dBFS
  EXPECT_LT(m.peak, 0.32);
  // A quarter second after the end nothing is left, no offset either.
  const size_t quiet_from = static_cast<size_t>(m.offset) + kRate / 4;
  EXPECT_LT(quiet_from + kRate / 20, samples.size()) << "too little recorded after the end";
  EXPECT_LT(PeakFrom(samples, quiet_from), 1e-3);
  return m;
}
