// Module MAX and the three curves of the frequency response: normalised
// squared magnitude, level in dB and phase in degrees.
//
// All functions are pure: they read and write only their arguments.
#pragma once

#include <cstdint>
#include <span>

namespace response {

// Points of the plot grid: bins 0..512 of the 1024-point transform, from
// zero frequency to exactly half the sampling frequency.
inline constexpr int32_t kPlotPoints = 513;

// Lowest level of the logarithmic curve: lin values below 1e-7 are raised
// to it, so the curve never falls below -70 dB.
inline constexpr float kLevelFloor = 1e-7f;

// MAX: the largest of a[0..n-1]. A strictly larger value replaces the one
// held, so ties keep the earlier value; for n <= 1 the result is a[0].
float max(std::span<const float> a, int32_t n);

// p[i] = im[i]^2 + re[i]^2 over the length of p.
void squared_magnitude(std::span<const float> re, std::span<const float> im, std::span<float> p);

// In place, p[i] <- p[i] / pmax: the normalised squared magnitude, 1 at
// the peak. When pmax is 0 (every coefficient zero) the curve is 0.
void linear_curve(std::span<float> p, float pmax);

// In place, lin[i] <- 10 log10(max(lin[i], 1e-7)): 0 dB at the peak,
// never below -70 dB.
void level_curve(std::span<float> lin);

// Phase of one bin in degrees: the principal arc tangent of im/re, the
// ratio clamped to +-20000 and an exactly zero real part replaced by
// 1e-12. The quadrant is not used and the curve is not unwrapped, so the
// value lies strictly inside (-90, +90); a zero ratio gives -0.
float phase_degrees(float re, float im);

// phase[i] = phase_degrees(re[i], im[i]) over the length of phase.
void phase_curve(std::span<const float> re, std::span<const float> im, std::span<float> phase);

}  // namespace response
