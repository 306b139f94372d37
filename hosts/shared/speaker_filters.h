// The two filters that make a clean square wave sound like a small speaker: a gentle low-pass
// for the cone that cannot follow sharp edges, and a DC blocker so that nothing but silence is
// left once a tone has ended.
#pragma once

#include <cmath>
#include <numbers>

// Far below anything a 24-bit converter resolves.
inline constexpr double kSpeakerFilterFloor = 1e-20;

// Second-order low-pass (biquad, direct form I). A Q below 0.707 keeps it free of a resonant
// peak, so edges do not ring.
class SpeakerLowPass {
 public:
  SpeakerLowPass(double sample_rate, double cutoff_hz, double q) {
    const double w = 2.0 * std::numbers::pi * cutoff_hz / sample_rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0_ = (1.0 - std::cos(w)) / 2.0 / a0;
    b1_ = (1.0 - std::cos(w)) / a0;
    b2_ = b0_;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }

  double Step(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    if (std::abs(y) < kSpeakerFilterFloor) y = 0.0;  // no denormal arithmetic in long silences
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole high-pass at a few hertz: removes any offset while leaving the tones' shape.
class DcBlocker {
 public:
  DcBlocker(double sample_rate, double cutoff_hz)
      : r_(std::exp(-2.0 * std::numbers::pi * cutoff_hz / sample_rate)) {}

  double Step(double x) {
    double y = x - x1_ + r_ * y1_;
    if (std::abs(y) < kSpeakerFilterFloor) y = 0.0;
    x1_ = x;
    y1_ = y;
    return y;
  }

 private:
  double r_;
  double x1_ = 0, y1_ = 0;
};
