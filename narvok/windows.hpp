// Numerical cores of narvok's windows: pure functions of their inputs.
//
// Every window fills a half window: w[k-1] (k = 1..nh) is the value at
// distance x(k) from the centre of symmetry of the full window, where
// x(k) = k-1 for odd N (parity 1) and k-0.5 for even N (parity 0).
//
// Numerics: stored values are single precision; each formula is evaluated
// in double in the order written and rounded to float where its result is
// stored, and every elementary function is called in double with its result
// rounded to float, as the single-precision functions of the original
// program would return it.
#pragma once

#include <cstdint>
#include <span>

#include "narvok/windows_transform.hpp"

namespace narvok {

// Longest window: a filter of 1024 coefficients raised to 1025 by the
// odd-length rule of highpass and bandstop filters.
inline constexpr int32_t kMaxWindowLength = 1025;

// pi = 4*atan(1) in single precision (3.14159274).
float single_pi();

// Triangular window 1 - x/NH.
void wtrian(int32_t n, std::span<float> w, int32_t nh, int32_t parity);

// Raised cosine alpha + beta*cos(2*pi*x/(N-1)): Hamming (0.54), generalized
// Hamming and, called for N+2 and NH+1, the Hann window.
void wcosin(int32_t n, std::span<float> w, int32_t nh, int32_t parity, float alpha, float beta);

// I0(x) by its power series, with the number of squared terms added.
struct Besi0Result {
  float value;
  int32_t terms;
};
Besi0Result besi0_series(float x);
inline float besi0(float x) { return besi0_series(x).value; }

// Kaiser's rule from stopband attenuation (dB) to the shape parameter beta.
float kaiser_beta(float att);

// Kaiser window I0(beta*sqrt(1-(2x/(N-1))^2)) / I0(beta).
void wkaisr(int32_t n, std::span<float> w, int32_t nh, int32_t parity, float beta);

// Inverse hyperbolic cosine ln(x + sqrt(x*x-1)), x >= 1.
float acoshr(float x);
// Arc cosine in [0, pi] from the arc tangent, -1 <= x <= 1.
float acosr(float x);

// Dolph-Chebyshev parameters of a length n and a transition width df.
struct ChebyshevParameters {
  float dp;  // sidelobe ripple relative to the main lobe, 1/(cosh(C1)-1)
  float x0;  // abscissa of the main lobe centre, 2/cos^2(pi*df) - 1
  float xn;  // n - 1
};
ChebyshevParameters chparm(int32_t n, float df);

// Dolph-Chebyshev window of length n by a direct inverse transform of n
// samples of DP*T_{n-1}(X), normalised to 1 at w[0]. Only dp and x0 of the
// parameters enter; dp cancels in the normalisation. Requires
// n <= kMaxWindowLength and a width that chebyshev_fit accepts.
// The transform runs on the fastest instruction set of the processor; the
// second form names the variant (all give the same values), which must be
// one that console::isa_available grants.
void wcheby(int32_t n, std::span<float> w, int32_t nh, int32_t parity, float dp, float x0);
void wcheby(int32_t n, std::span<float> w, int32_t nh, int32_t parity, float dp, float x0, console::Isa isa);

// Whether a transition width keeps the Chebyshev design inside single
// precision. The parameters are derived for param_n (the entered length)
// and the window is computed for window_n (after the odd-length rule).
// TooWide: cosh(C1) or the window's first sample would overflow, or DP
// would be denormal. TooNarrow: cos(pi*df) rounds to 1 so that DP is
// infinite or beyond single precision.
enum class ChebyshevFit { Fits, TooWide, TooNarrow };
ChebyshevFit chebyshev_fit(int32_t param_n, int32_t window_n, float df);

// The largest and the smallest width on the 7-decimal grid of the width
// prompt (a multiple of 1e-7 in (0, 0.5)) that chebyshev_fit accepts.
float chebyshev_largest_width(int32_t param_n, int32_t window_n);
float chebyshev_smallest_width(int32_t param_n, int32_t window_n);

}  // namespace narvok
