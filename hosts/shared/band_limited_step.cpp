#include "hosts/shared/band_limited_step.h"

#include <array>
#include <cmath>
#include <numbers>

namespace band_limited_step {
namespace {

// Cut-off in cycles per sample: below Nyquist by the window's transition width, so that what
// folds back lands only above 23 kHz at 48 kHz.
constexpr double kCutoff = 0.40;
constexpr int kPhases = 512;  // table points per sample, read with linear interpolation
constexpr int kPoints = 2 * kHalfWidth * kPhases + 1;

double WindowedSinc(double x) {
  const double pi = std::numbers::pi;
  const double arg = 2.0 * kCutoff * x;
  const double sinc = x == 0.0 ? 1.0 : std::sin(pi * arg) / (pi * arg);
  const double w =
      0.42 + 0.5 * std::cos(pi * x / kHalfWidth) + 0.08 * std::cos(2.0 * pi * x / kHalfWidth);
  return 2.0 * kCutoff * sinc * w;
}

std::array<float, kPoints> BuildTable() {
  std::array<float, kPoints> table{};
  // Simpson's rule over each table interval, then scaled to end at 1: the windowed sinc is smooth
  // enough that this is exact to far below a float's precision, and it is built while the
  // program starts.
  constexpr double h = 1.0 / kPhases;
  std::array<double, kPoints> sum{};
  double total = 0.0;
  double previous = WindowedSinc(-kHalfWidth);
  for (int i = 1; i < kPoints; ++i) {
    const double x = -kHalfWidth + i * h;
    const double value = WindowedSinc(x);
    total += h / 6.0 * (previous + 4.0 * WindowedSinc(x - 0.5 * h) + value);
    previous = value;
    sum[i] = total;
  }
  for (int i = 0; i < kPoints; ++i) table[i] = static_cast<float>(sum[i] / total);
  return table;
}

const std::array<float, kPoints>& Table() {
  static const std::array<float, kPoints> table = BuildTable();
  return table;
}

}  // namespace

double At(double x) {
  if (x <= -kHalfWidth) return 0.0;
  if (x >= kHalfWidth) return 1.0;
  const double position = (x + kHalfWidth) * kPhases;
  const int i = static_cast<int>(position);
  const double f = position - i;
  const auto& table = Table();
  if (i + 1 >= kPoints) return table[kPoints - 1];
  return table[i] + f * (table[i + 1] - table[i]);
}

}  // namespace band_limited_step
