// The linear-phase conventions and the exact integrals every method builds
// on. A filter h(0..N-1) with centre M = (N-1)/2 has the response
// H(f) = e^{-j 2 pi f M} A(f) for even symmetry, A(f) = sum h(n) cos(2 pi
// f (n - M)), and H(f) = j e^{-j 2 pi f M} A(f) for odd symmetry, A(f) =
// sum h(n) sin(2 pi f (M - n)); f in cycles per sample.
//
// Every angle 2 pi f t with t = (n - M) = m/2 is reduced exactly: m f is
// split into its integer and fractional turns with Dekker's exact products
// (m below 2^18, so each half of f times m is an exact double), so the
// sines and cosines of a 131072-tap filter keep the digits of a short one.
#pragma once

#include <cstdint>
#include <vector>

#include "firdesign/request.hpp"

namespace firdesign {

// m f / 2 as whole turns and a fraction in [-0.5, 0.5], to about 1e-17.
struct Turns {
  int64_t whole = 0;
  double fraction = 0.0;
};
Turns half_turns(int64_t m, double f);
double cos_turns(double fraction);  // cos(2 pi fraction)
double sin_turns(double fraction);

// The integrals over one band of a linear amplitude a(f) from a_lo at lo to
// a_hi at hi against cos(pi m f) and sin(pi m f), in closed form about the
// band's centre (no cancellation of large terms for narrow bands).
double cos_moment(double lo, double hi, double a_lo, double a_hi, int64_t m);
double sin_moment(double lo, double hi, double a_lo, double a_hi, int64_t m);

// A(f) of taps h with the given symmetry, summed directly with exact angles
// (O(N); for band edges and single points).
double amplitude_at(const std::vector<double>& h, Symmetry symmetry, double f);
// |H(f)| of any taps, summed directly.
double magnitude_at(const std::vector<double>& h, double f);

// The ideal taps of the piecewise-linear amplitude D over 0 to 0.5: each
// band's linear amplitude, a step at the middle of each gap between bands,
// the ends held (or brought linearly to a type's forced zero): h_d(n) = 2 int_0^0.5 D(f) cos(2 pi f (n - M))
// df (even symmetry) or 2 int D(f) sin(2 pi f (M - n)) df (odd).
std::vector<double> ideal_taps(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry);

}  // namespace firdesign
