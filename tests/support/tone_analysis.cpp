#include "tests/support/tone_analysis.h"

#include <algorithm>
#include <cmath>

namespace {

// Intervals this close belong to one tone: a quarter sample, or 0.3 % where the speaker's DC
// blocker bends the long half-periods of low tones.
// Samples a band-limited, filtered edge takes to start changing the level before its middle.
constexpr size_t kEdgeSamples = 24;

bool SameTone(double a, double b) {
  return std::fabs(a - b) <= std::max(0.25, 0.003 * a);
}

struct Run {
  size_t first;  // index of its first interval
  size_t count;
};

}  // namespace

MeasuredSound MeasureSound(const std::vector<float>& x, double amplitude, double sample_rate) {
  MeasuredSound m;
  const double half = amplitude / 2;
  size_t first = x.size(), last = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    m.peak = std::max(m.peak, static_cast<double>(std::fabs(x[i])));
    if (std::fabs(x[i]) >= half) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first == x.size() || first == 0 || last + 1 >= x.size()) {
    m.error = "no sound, or sound at the very edge of the recording";
    return m;
  }
  auto crossing = [](double a, double b, double level) { return (level - a) / (b - a); };
  m.onset = first - 1 + crossing(std::fabs(x[first - 1]), std::fabs(x[first]), half);
  // The end falls from the level the wave has just before it, which the DC blocker may have
  // moved off the amplitude: halve that level, read a little before the edge begins to fall.
  const size_t probe = last >= first + kEdgeSamples ? last - kEdgeSamples : last;
  const bool same_side = (x[probe] < 0) == (x[last] < 0);
  const double end_half = same_side ? std::fabs(x[probe]) / 2 : half;
  size_t fall = probe;
  while (fall + 1 < x.size() && std::fabs(x[fall + 1]) >= end_half) ++fall;
  if (fall + 1 >= x.size()) {
    m.error = "sound runs to the end of the recording";
    return m;
  }
  m.offset = fall + crossing(std::fabs(x[fall]), std::fabs(x[fall + 1]), end_half);

  std::vector<double> points{m.onset};
  int quiet = 0;
  for (size_t i = first; i <= last; ++i) {
    quiet = std::fabs(x[i]) < amplitude / 4 ? quiet + 1 : 0;
    m.longest_quiet_run = std::max(m.longest_quiet_run, quiet);
    if (i > first && (x[i - 1] < 0) != (x[i] < 0) && x[i] != 0) {
      points.push_back(i - 1 + crossing(x[i - 1], x[i], 0.0));
    }
  }
  // The last interval runs into the end of the sound and is cut short: leave it out.
  std::vector<double> intervals;
  for (size_t i = 1; i < points.size(); ++i) intervals.push_back(points[i] - points[i - 1]);
  if (intervals.size() < 2) {
    m.error = "too few zero crossings";
    return m;
  }

  // Runs of at least two like intervals are tones; a lone interval between runs is a change.
  std::vector<Run> runs;
  for (size_t i = 0; i < intervals.size();) {
    size_t j = i + 1;
    while (j < intervals.size() && SameTone(intervals[i], intervals[j])) ++j;
    if (j - i >= 2) runs.push_back({i, j - i});
    i = j;
  }
  double start = m.onset;
  for (size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    const double from = points[run.first];
    const double to = points[run.first + run.count];
    const double h = (to - from) / run.count;
    double end = m.offset;
    if (r + 1 < runs.size()) {
      const Run& next = runs[r + 1];
      const size_t between = next.first - (run.first + run.count);
      const double next_h = (points[next.first + next.count] - points[next.first]) / next.count;
      if (between == 0) {
        end = to;
      } else if (between == 1) {
        const double mixed = points[next.first] - to;
        const double phase = std::clamp((mixed - next_h) / (h - next_h), 0.0, 1.0);
        end = to + phase * h;
      } else {
        m.error = "more than one interval between two tones";
        return m;
      }
    }
    m.tones.push_back({start, end, sample_rate / (2 * h)});
    start = end;
  }
  return m;
}

double PeakFrom(const std::vector<float>& samples, size_t from) {
  double peak = 0;
  for (size_t i = from; i < samples.size(); ++i) {
    peak = std::max(peak, static_cast<double>(std::fabs(samples[i])));
  }
  return peak;
}
