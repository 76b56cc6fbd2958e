// The length of a design that was given no length: Kaiser's estimate for
// the Kaiser window, the shortest sufficient length for the
// Dolph-Chebyshev window.
#pragma once

#include <cstdint>
#include <optional>

namespace narvok {

// Kaiser's estimate of the coefficients a Kaiser-window filter needs for a
// stopband attenuation of a dB across a transition width df (normalised
// to the sampling frequency): N - 1 = (a - 7.95) / (14.36 df) above 21 dB,
// 0.9222 / df at or below it, rounded up. In double; a very large result
// saturates at INT32_MAX.
int32_t kaiser_length_estimate(double a, double df);

// The sidelobe level of the Dolph-Chebyshev window of length n and width
// df in dB below its main lobe, -20 log10(DP), from the DP the design
// derives for that length.
double chebyshev_sidelobe_db(int32_t n, float df);

// The smallest length from `shortest` to `longest` whose window reaches
// r dB, the width fitting single precision at it (the window itself is
// one longer where the type's odd-length rule raises an even length);
// nothing when no length does. The level falls as the length grows, so
// the first length that reaches r is the answer.
std::optional<int32_t> chebyshev_smallest_length(double r, float df, int32_t shortest, int32_t longest,
                                                 bool odd_rule);

}  // namespace narvok
