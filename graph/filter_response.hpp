// The response of a filter read from its file, evaluated directly from the
// sections or coefficients in double precision, and the poles and zeros of
// the sections.
#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graph/filter_file.hpp"

namespace graph {

// Points k = 0..kResponsePoints-1 at the normalised frequencies k/4096,
// from zero to half the sampling frequency.
inline constexpr int32_t kResponsePoints = 2049;

// The default floor of the level curve: a zero of the response is drawn
// there.
inline constexpr double kLevelFloorDb = -100.0;

// One root of a section's numerator or denominator, in the z plane.
struct Root {
  std::complex<double> z;
  int32_t section = 0;  // from 1, as the file's rows
};

// The finite roots of b0 z^2 + b1 z + b2 (zeros) and a0 z^2 + a1 z + a2
// (poles) of every section. A first-order section (b2 = a2 = 0) gives one
// of each: its common root at z = 0 cancels. An FIR filter h(0..N-1) has
// the roots of h(0) z^(N-1) + ... + h(N-1) as zeros (dsp::polynomial_roots) and
// its N - 1 poles at z = 0 (section 0).
// The roots of more taps than kMaxPoleZeroTaps are not sought: the root
// finder's passes cost N^2 each (a quarter of a second at that length, and
// 2 to 3 minutes at 131,072); the view then says so in place of the roots.
struct PoleZero {
  std::vector<Root> zeros;
  std::vector<Root> poles;
  int32_t unsolved_taps = 0;  // the taps whose roots were not sought, or 0
};
inline constexpr int32_t kMaxPoleZeroTaps = 2048;
PoleZero pole_zero(const Filter& filter);

// The note that stands for the roots not sought ("f.dat: the zeros of 4096
// taps are not sought (more than 2048)"), led by the name when `with_name`.
std::string unsolved_note(const std::string& name, const PoleZero& pz, bool with_name);

// A pole is taken as on or outside the unit circle from this modulus on;
// the margin covers the rounding of the computed root only.
inline constexpr double kUnstableModulus = 1.0 - 1e-12;

}  // namespace graph
