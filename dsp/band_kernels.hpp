// The loops of the whole-band check over the roots and the polynomials of
// a cascade: the bounds of an interval, the tangents of the roots on the
// unit circle at a point, and the terms of |H|^2 at a point.
//
// Each loop runs over blocks of kBlock entries with kBlock partial sums,
// one per position in the block, summed in one fixed order at the end: so
// the variant of every instruction set (two, four or eight doubles a
// vector; isa/vector_features.hpp) rounds exactly like the portable
// reference, whichever the processor picks. The arrays are padded to a
// multiple of kBlock with entries that add nothing. Internal to the dsp library.
#pragma once

#include <cstddef>

#include "isa/vector_features.hpp"

namespace dsp::detail {

inline constexpr std::size_t kBlock = 8;

// The roots of a cascade by component (see band_check.cpp): r = base +
// offset with base = -1 for the first `minus_one` entries and 1 for the
// others.
struct RootArrays {
  std::size_t count = 0, minus_one = 0;  // multiples of kBlock
  const double *offset_re = nullptr, *offset_im = nullptr, *uncertainty = nullptr;
  const double *angle = nullptr, *radial = nullptr, *modulus = nullptr, *weight = nullptr, *regular = nullptr,
               *concave = nullptr;  // 1 for a concave root on the circle
};

// e^(j theta) - 1 and e^(j theta) + 1 at an end of an interval.
struct EndOffsets {
  double from_one_re = 0.0, from_one_im = 0.0, from_minus_one_re = 0.0, from_minus_one_im = 0.0;
};

// Over the roots, d the distance of a root to the arc [lo, hi] less its
// uncertainty: the sums of weight/d, of weight |r|/d^2 (1 + 6/d + 6/d^2)
// and of regular |r|/d^2, over the roots with d > 0; the same fourth-power
// sum and that of weight |r|/d^2 over those of them not concave; and the
// count and the regular weight of those with d <= 0. A concave root at
// the angle `skip` is left out.
struct RootSums {
  double slope = 0.0, fourth = 0.0, curvature = 0.0;
  double fourth_above = 0.0, bent = 0.0;  // the roots not concave
  double touching = 0.0, touching_regular = 0.0;
};

// Over the roots e^(j phi) on the circle whose term is concave: the sum of
// weight t'(theta), t' = sin x/(2 (1 - cos x)) with x = theta - phi, the
// sum of its magnitudes, and how many lie at theta itself.
struct ConcaveArrays {
  std::size_t count = 0;  // a multiple of kBlock
  const double *cosine = nullptr, *sine = nullptr, *weight = nullptr, *angle = nullptr;
};
struct Tangents {
  double sum = 0.0, magnitudes = 0.0, at_theta = 0.0;
};

// The polynomials of a cascade written about one point (+-1), by power:
// |p|^2 and 2 Re(p'/p) of each at w = base + d (see band_check.cpp).
struct PolynomialArrays {
  std::size_t count = 0;  // a multiple of kBlock
  const double *c0 = nullptr, *c1 = nullptr, *c2 = nullptr;
};

struct BandKernels {
  console::Isa isa = console::Isa::scalar;
  RootSums (*root_sums)(const RootArrays& roots, const EndOffsets& a, const EndOffsets& b, double lo,
                        double hi, double skip) = nullptr;
  Tangents (*tangents)(const ConcaveArrays& roots, double theta, double sine, double cosine) = nullptr;
  void (*polynomial_terms)(const PolynomialArrays& p, double dr, double di, double wr, double wi,
                           double* squares, double* slopes) = nullptr;
};

// The kernels of `isa`, which console::isa_available must grant, and the
// widest the processor has.
BandKernels band_kernels(console::Isa isa);
BandKernels best_band_kernels();

#define FDS_BAND_KERNELS_OF(isa)                                                                         \
  RootSums root_sums_##isa(const RootArrays& roots, const EndOffsets& a, const EndOffsets& b, double lo, \
                           double hi, double skip);                                                      \
  Tangents tangents_##isa(const ConcaveArrays& roots, double theta, double sine, double cosine);         \
  void polynomial_terms_##isa(const PolynomialArrays& p, double dr, double di, double wr, double wi,     \
                              double* squares, double* slopes);
FDS_BAND_KERNELS_OF(scalar)
FDS_BAND_KERNELS_OF(sse2)
FDS_BAND_KERNELS_OF(avx2)
FDS_BAND_KERNELS_OF(avx512)
#undef FDS_BAND_KERNELS_OF

}  // namespace dsp::detail
