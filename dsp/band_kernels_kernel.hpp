// The loops of dsp/band_kernels.hpp, written once and built once per
// instruction set: band_kernels.cpp builds the reference, and each
// variant's file (band_kernels_sse2.cpp, ..._avx2, ..._avx512) includes
// this one for its set. Everything here has internal linkage, so that no
// code built for a wider set is shared with a narrower one. Each loop runs
// over blocks of kBlock entries, in vectors of the compiler's extensions
// of the set's width, with kBlock partial sums; with -ffp-contract=off and without
// -ffast-math every partial sum takes the same operations in the same
// order on every set, so every variant rounds like the reference.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "dsp/band_kernels.hpp"

namespace dsp::detail {
namespace {

// A vector of Lanes doubles, of the compiler's extensions; a block of
// kBlock entries is kBlock/Lanes of them, each with its own partial sums.
template <int Lanes>
struct Vec : console::VectorTypes<Lanes> {
  static constexpr int kPerBlock = static_cast<int>(kBlock) / Lanes;
};

template <class D>
[[gnu::always_inline]] inline D load(const double* p) {
  D v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The kBlock partial sums of a loop, kPerBlock vectors of Lanes, added in
// one fixed order of the entries of a block.
template <int Lanes>
[[gnu::always_inline]] inline double total(const typename Vec<Lanes>::D (&part)[Vec<Lanes>::kPerBlock]) {
  static_assert(kBlock == 8);
  double p[kBlock];
  std::memcpy(p, part, sizeof p);
  return ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7]));
}

// The square roots of a vector, correctly rounded like std::sqrt: the
// set's instruction, or the reference's element by element.
struct ElementRoot {
  template <class D>
  D operator()(D v) const {
    for (std::size_t k = 0; k < sizeof v / sizeof(double); ++k) v[k] = std::sqrt(v[k]);
    return v;
  }
};

// The same by a set's own instruction: `Sqrt` takes the square roots of
// one register of the set, of type Sqrt::Native, as many as a vector holds.
template <class Sqrt>
struct NativeRoot {
  template <class D>
  D operator()(D v) const {
    using Native = typename Sqrt::Native;
    static_assert(sizeof v % sizeof(Native) == 0);
    Native parts[sizeof v / sizeof(Native)];
    std::memcpy(parts, &v, sizeof v);
    for (Native& part : parts) part = Sqrt()(part);
    std::memcpy(&v, parts, sizeof v);
    return v;
  }
};

// The square roots of one register of SSE2 and of AVX (which AVX2 and
// AVX-512 include; GCC 12 warns of a mask it builds for the eight-lane
// root of AVX-512, so that set takes two of AVX's a vector).
#if defined(__SSE2__)
struct Sse2Sqrt {
  typedef __m128d Native;
  __m128d operator()(__m128d x) const { return _mm_sqrt_pd(x); }
};
#endif
#if defined(__AVX__)
struct AvxSqrt {
  typedef __m256d Native;
  __m256d operator()(__m256d x) const { return _mm256_sqrt_pd(x); }
};
#endif

// The terms of one vector of roots, entries i to i + Lanes, added to the
// partial sums of its position in the block. `e` holds e^(j theta) - base
// at both ends for the base of those roots.
template <int Lanes, class Root>
struct RootTerms {
  using D = typename Vec<Lanes>::D;
  using M = typename Vec<Lanes>::M;
  D slope, fourth, curvature, fourth_above, bent, touching, touching_regular;

  [[gnu::always_inline]] inline void add(const RootArrays& r, std::size_t i, double ar0, double ai0,
                                         double br0, double bi0, double lo, double hi, double skip) {
    const D zero = {}, unit = zero + 1.0;
    const D re = load<D>(r.offset_re + i), im = load<D>(r.offset_im + i);
    const D ar = ar0 - re, ai = ai0 - im, br = br0 - re, bi = bi0 - im;
    const D sa = ar * ar + ai * ai, sb = br * br + bi * bi;
    // To the arc: the radial distance when the root's angle lies on it,
    // else the distance to the nearer end.
    const D near = Root()(sa < sb ? sa : sb) - load<D>(r.uncertainty + i);
    const D angle = load<D>(r.angle + i);
    const D d = ((angle >= lo) & (angle <= hi)) ? load<D>(r.radial + i) : near;
    const D concave = load<D>(r.concave + i);
    const D kept = ((concave != 0.0) & (angle == skip)) ? zero : unit;
    // A root at distance 0 or less adds to the counts only.
    const M positive = d > 0.0;
    const D inverse = unit / (positive ? d : unit);
    const D second = load<D>(r.modulus + i) * inverse * inverse;
    const D live = positive ? kept : zero;
    const D weight = live * load<D>(r.weight + i), regular = load<D>(r.regular + i);
    // The concave roots' second and fourth derivatives are negative:
    // only the others bound those of h from above.
    const D others = weight * (unit - concave);
    slope += weight * inverse;
    fourth += weight * second * (unit + 6.0 * inverse * (unit + inverse));
    curvature += live * regular * second;
    fourth_above += others * second * (unit + 6.0 * inverse * (unit + inverse));
    bent += others * second;
    touching += positive ? zero : kept;
    touching_regular += positive ? zero : kept * regular;
  }
};

// Each position of the block keeps its partial sums over the blocks in
// ascending order; the positions of one vector are summed over all the
// blocks before the next vector's, which keeps every partial sum in the
// registers and leaves each one the same additions in the same order.
template <int Lanes, class Root>
[[gnu::always_inline]] inline RootSums root_sums_kernel(const RootArrays& r, const EndOffsets& a,
                                                        const EndOffsets& b, double lo, double hi,
                                                        double skip) {
  using D = typename Vec<Lanes>::D;
  constexpr int kPer = Vec<Lanes>::kPerBlock;
  const D zero = {};
  D slope[kPer], fourth[kPer], curvature[kPer], fourth_above[kPer], bent[kPer], touching[kPer],
      touching_regular[kPer];
  for (int v = 0; v < kPer; ++v) {
    RootTerms<Lanes, Root> t{zero, zero, zero, zero, zero, zero, zero};
    const std::size_t offset = static_cast<std::size_t>(v * Lanes);
    // e^(j theta) - r = (e^(j theta) - base) - offset at both ends: the
    // roots about -1 first, then those about 1.
    for (std::size_t i0 = 0; i0 < r.minus_one; i0 += kBlock)
      t.add(r, i0 + offset, a.from_minus_one_re, a.from_minus_one_im, b.from_minus_one_re,
            b.from_minus_one_im, lo, hi, skip);
    for (std::size_t i0 = r.minus_one; i0 < r.count; i0 += kBlock)
      t.add(r, i0 + offset, a.from_one_re, a.from_one_im, b.from_one_re, b.from_one_im, lo, hi, skip);
    slope[v] = t.slope, fourth[v] = t.fourth, curvature[v] = t.curvature, fourth_above[v] = t.fourth_above;
    bent[v] = t.bent, touching[v] = t.touching, touching_regular[v] = t.touching_regular;
  }
  return {total<Lanes>(slope),           total<Lanes>(fourth), total<Lanes>(curvature),
          total<Lanes>(fourth_above),    total<Lanes>(bent),   total<Lanes>(touching),
          total<Lanes>(touching_regular)};
}

template <int Lanes>
[[gnu::always_inline]] inline Tangents tangents_kernel(const ConcaveArrays& r, double theta, double sine,
                                                       double cosine) {
  using D = typename Vec<Lanes>::D;
  constexpr int kPer = Vec<Lanes>::kPerBlock;
  const D zero = {}, unit = zero + 1.0;
  D sum[kPer], magnitudes[kPer], at[kPer];
  for (int v = 0; v < kPer; ++v) sum[v] = magnitudes[v] = at[v] = zero;
  for (std::size_t i0 = 0; i0 < r.count; i0 += kBlock) {
    for (int v = 0; v < kPer; ++v) {
      const std::size_t i = i0 + static_cast<std::size_t>(v * Lanes);
      const D c = load<D>(r.cosine + i), s = load<D>(r.sine + i);
      // sin x with x = theta - phi, and 2 (1 - cos x) = |e^(j theta) - e^(j phi)|^2.
      const D sin_x = sine * c - cosine * s;
      const D fr = cosine - c, fi = sine - s;
      const D tangent = load<D>(r.weight + i) * (sin_x / (fr * fr + fi * fi));
      sum[v] += tangent;
      magnitudes[v] += tangent < 0.0 ? -tangent : tangent;
      at[v] += load<D>(r.angle + i) == theta ? unit : zero;
    }
  }
  return {total<Lanes>(sum), total<Lanes>(magnitudes), total<Lanes>(at)};
}

// |p|^2 and 2 Re(p'/p) of every polynomial c0 + d (c1 + d c2) at w = base + d,
// p' = dp/dtheta = -j w (c1 + 2 c2 d). No sums: the entries are
// independent.
template <int Lanes>
[[gnu::always_inline]] inline void polynomial_terms_kernel(const PolynomialArrays& p, double dr, double di,
                                                           double wr, double wi, double* squares,
                                                           double* slopes) {
  using D = typename Vec<Lanes>::D;
  for (std::size_t i = 0; i < p.count; i += Lanes) {
    const D c0 = load<D>(p.c0 + i), c1 = load<D>(p.c1 + i), c2 = load<D>(p.c2 + i);
    const D hr = c1 + dr * c2, hi = di * c2;                        // c1 + d c2
    const D re = c0 + (dr * hr - di * hi), im = dr * hi + di * hr;  // c0 + d (c1 + d c2)
    const D gr = c1 + 2.0 * dr * c2, gi = 2.0 * di * c2;            // c1 + 2 d c2
    // -j w g = (wi gr + wr gi) + j (wi gi - wr gr)
    const D pr = wi * gr + wr * gi, pi = wi * gi - wr * gr;
    const D square = re * re + im * im;
    const D slope = 2.0 * (pr * re + pi * im) / square;
    std::memcpy(squares + i, &square, sizeof square);
    std::memcpy(slopes + i, &slope, sizeof slope);
  }
}

}  // namespace
}  // namespace dsp::detail

// The three entry points of one set, with its square root.
#define FDS_BAND_KERNELS_DEFINE(isa, Lanes, Root)                                                        \
  namespace dsp::detail {                                                                                \
  RootSums root_sums_##isa(const RootArrays& roots, const EndOffsets& a, const EndOffsets& b, double lo, \
                           double hi, double skip) {                                                     \
    return root_sums_kernel<Lanes, Root>(roots, a, b, lo, hi, skip);                                     \
  }                                                                                                      \
  Tangents tangents_##isa(const ConcaveArrays& roots, double theta, double sine, double cosine) {        \
    return tangents_kernel<Lanes>(roots, theta, sine, cosine);                                           \
  }                                                                                                      \
  void polynomial_terms_##isa(const PolynomialArrays& p, double dr, double di, double wr, double wi,     \
                              double* squares, double* slopes) {                                         \
    polynomial_terms_kernel<Lanes>(p, dr, di, wr, wi, squares, slopes);                                  \
  }                                                                                                      \
  }
