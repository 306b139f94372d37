// Reads a rendered speaker signal back into tones: where the sound starts and ends, and the
// pitch and length of each tone, to a fraction of a sample. Zero crossings of a square wave
// fall half a period apart; at a change of pitch the one mixed interval tells where the change
// fell, since the wave keeps its phase across it.
#pragma once

#include <string>
#include <vector>

struct MeasuredTone {
  double start;  // samples
  double end;
  double frequency;  // Hz
};

struct MeasuredSound {
  std::string error;  // empty when the signal could be read
  double onset = 0;   // where the signal first crosses half the tone amplitude
  double offset = 0;  // where it last crosses it
  std::vector<MeasuredTone> tones;
  int longest_quiet_run = 0;  // samples below a quarter amplitude between onset and offset
  double peak = 0;
};

// amplitude: the level of a sounding tone's flat parts.
MeasuredSound MeasureSound(const std::vector<float>& samples, double amplitude, double sample_rate);

// Largest magnitude from sample `from` to the end.
double PeakFrom(const std::vector<float>& samples, size_t from);
