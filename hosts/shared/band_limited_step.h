// A band-limited unit step: the running integral of a Blackman-windowed sinc. Adding it in place
// of a hard edge keeps a square wave's harmonics above the output's Nyquist frequency from
// folding back as audible aliases.
#pragma once

namespace band_limited_step {

// The step rises over 2 * kHalfWidth samples centred on its own instant.
constexpr int kHalfWidth = 16;

// The step's value x samples after its instant: 0 for x <= -kHalfWidth, 0.5 at 0, 1 for
// x >= kHalfWidth.
double At(double x);

}  // namespace band_limited_step
