// The vector kernel of the Chebyshev window's transform, written once with
// GCC vector extensions and built once per instruction set: each variant's
// translation unit includes this file and instantiates transform_range with
// its lane count and its own test for a set mask lane. Everything here has
// internal linkage, so no code built for a wider set can be shared with (and
// picked by the linker for) a narrower one. Build with -ffp-contract=off: a
// fused multiply-add would change the sums.
//
// cos/sin of a float angle u, 0 <= u < 4096, in double:
//
// Reduction. n = nearest integer to u*2/pi (from the shifter 1.5*2^52, whose
// low mantissa bits then hold n mod 4), r = ((u - n*P1) - n*P2) - n*P3 with
// pi/2 = P1 + P2 + P3 + e, P1 and P2 of 41 bits, P3 of 53 bits, |e| < 2^-141.
// n < 2^12, so n*P1 and n*P2 are exact; for n >= 1, u >= pi/4 is a multiple
// of 2^-24 and n*P1 of 2^-40, so u - n*P1 (below 1 in size) is exact too.
// What is left: two roundings of half an ulp of r (a relative 2^-52), the
// rounding of n*P3 (< 2^-126) and n*e (< 2^-129). The smallest |r| of any
// float below 4096 that is not zero exceeds 2^-30 (checked over every such
// float), so r carries a relative error below 2^-51.9 and |r| <= pi/4 + 2^-40.
//
// Polynomials. sin r = r + r*z*(S3 + ... + S13*z^5) and cos r = 1 + z*(C2 +
// ... + C14*z^6), z = r*r, are the Taylor series cut after r^13 and r^14 with
// correctly rounded coefficients. On |r| <= 0.786 the first omitted terms
// bound the truncation: |r|^15/15! < 2^-45.1 * |sin r| and
// r^16/16! < 2^-49.4 * cos r (sin r / r > 0.9, cos r > 0.7). The evaluation
// adds a few roundings of 2^-53 (the tails are below 1/6 of the lead term),
// and the error of r moves sin r and cos r by less than 2^-51.7 relative.
// So each result c lies within a relative 2^-44.9 of the true value.
//
// Fallback. The library's double result lies within an ulp (2^-52 relative)
// of the true value, so both lie in [c*(1 - 2^-40), c*(1 + 2^-40)]. When the
// two ends round to the same float, rounding being monotone, the library's
// result rounds to that float as well, and it is taken. Otherwise (a share of
// about 2^-15 of the angles: the interval straddles a rounding boundary) the
// library function is called for that lane. The margin of 2^-40 is more than
// 16 times the kernel's bound.
#pragma once

#include <cmath>
#include <cstdint>

#include "narvok/windows_transform.hpp"

namespace narvok {
namespace {

template <int Lanes>
struct Vectors {
  typedef double D __attribute__((vector_size(Lanes * sizeof(double))));
  typedef uint64_t U __attribute__((vector_size(Lanes * sizeof(uint64_t))));
  typedef float F __attribute__((vector_size(Lanes * sizeof(float))));
  typedef int32_t Mask __attribute__((vector_size(Lanes * sizeof(int32_t))));
};

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kShifter = 0x1.8p52;  // t + kShifter rounds t to an integer
constexpr double kP1 = 0x1.921fb54443000p+0;
constexpr double kP2 = -0x1.73dcb3b399d74p-43;

// Near-minimax coefficients for the relative error on |r| <= 0.786, fitted
// in extended precision and rounded to double.
constexpr double kS3 = -0x1.55555555521f8p-3;
constexpr double kS5 = 0x1.1111110c828bfp-7;
constexpr double kS7 = -0x1.a019f932f4b52p-13;
constexpr double kS9 = 0x1.71d7699c16d2dp-19;
constexpr double kS11 = -0x1.a9605a5682305p-26;
constexpr double kC2 = -0x1.ffffffffe96dap-2;
constexpr double kC4 = 0x1.55555545b4dfbp-5;
constexpr double kC6 = -0x1.6c16b33db9d98p-10;
constexpr double kC8 = 0x1.a00eb3d8b2282p-16;
constexpr double kC10 = -0x1.23c86f5db8f7bp-22;

// The bits of a double's mantissa that rounding to float drops, the value
// of them that is a tie, and the distance from a tie (in ulps of the
// double) within which the library decides.
constexpr uint64_t kLowBits = (uint64_t{1} << 29) - 1;
constexpr uint64_t kHalfway = uint64_t{1} << 28;
constexpr uint64_t kMargin = uint64_t{1} << 12;

template <int Lanes>
struct Kernel {
  using D = typename Vectors<Lanes>::D;
  using U = typename Vectors<Lanes>::U;
  using F = typename Vectors<Lanes>::F;
  using Mask = typename Vectors<Lanes>::Mask;

  static D widen(F x) { return __builtin_convertvector(x, D); }
  static F narrow(D x) { return __builtin_convertvector(x, F); }

  // The float nearest to c, widened back. Where c lies within kMargin of
  // its ulps from a rounding boundary to float (the low 29 bits of its
  // mantissa that close to 2^28), the top bit of that lane of `unsafe` is
  // set: the difference below wraps around. (No vector compare: on vectors
  // twice the register width GCC would split one into lanes.) Away from the
  // ties, rounding to nearest is adding half a float ulp to the bits and
  // clearing the 29 low ones; a carry into the exponent is the round-up to
  // the next binade, and a zero stays zero.
  static D rounded(D c, U& unsafe) {
    const U bits = reinterpret_cast<U>(c);
    const U low = (bits - (kHalfway - kMargin)) & kLowBits;
    unsafe |= low - (2 * kMargin + 1);
    return reinterpret_cast<D>((bits + kHalfway) & ~kLowBits);
  }

  // float(cos(u)) and, when WithSine, float(sin(u)) as doubles.
  template <bool WithSine>
  static void cos_sin(D u, D& cu, D& su, U& unsafe) {
    const D t = u * kTwoOverPi + kShifter;
    const U q = reinterpret_cast<U>(t);
    const D n = t - kShifter;
    const D r = (u - n * kP1) - n * kP2;
    const D z = r * r;
    const D sr = r + (r * z) * (kS3 + z * (kS5 + z * (kS7 + z * (kS9 + z * kS11))));
    const D cr = 1.0 + z * (kC2 + z * (kC4 + z * (kC6 + z * (kC8 + z * kC10))));
    // Quadrant n mod 4: cos u = cos r, -sin r, -cos r, sin r; sin u = sin r,
    // cos r, -sin r, -cos r. Bit operations swap the two and set the signs
    // (a vector select of these wide vectors would go lane by lane).
    const U odd = -(q & 1);  // all ones in odd quadrants
    const U sin_bits = reinterpret_cast<U>(sr);
    const U cos_bits = reinterpret_cast<U>(cr);
    const U swap = (sin_bits ^ cos_bits) & odd;
    cu = rounded(reinterpret_cast<D>(cos_bits ^ swap ^ (((q + 1) & 2) << 62)), unsafe);
    if constexpr (WithSine) su = rounded(reinterpret_cast<D>(sin_bits ^ swap ^ ((q & 2) << 62)), unsafe);
  }
};

template <int Lanes>
struct CosSin {
  typename Vectors<Lanes>::D cu;
  typename Vectors<Lanes>::D su;
};

// The library's float(cos(u)) and float(sin(u)) in the lanes whose sign bit
// of `unsafe` is set. Rare, and kept out of line: lanes addressed one by one
// would keep the loop's vectors in memory.
template <int Lanes, bool WithSine>
__attribute__((noinline, cold)) CosSin<Lanes> library_lanes(typename Vectors<Lanes>::D u,
                                                             typename Vectors<Lanes>::U unsafe, CosSin<Lanes> r) {
  for (int i = 0; i < Lanes; ++i) {
    if ((unsafe[i] >> 63) == 0) continue;
    r.cu[i] = static_cast<float>(std::cos(u[i]));
    if constexpr (WithSine) r.su[i] = static_cast<float>(std::sin(u[i]));
  }
  return r;
}

// Lanes distances k0 .. k0+Lanes-1 (0-based), lane by lane the reference's
// sum over j. Lanes beyond k_end are computed and dropped.
template <int Lanes, typename AnyLane, bool WithSine>
void transform_block(const TransformArgs& a, int32_t k0, int32_t k_end) {
  using K = Kernel<Lanes>;
  using D = typename K::D;
  using U = typename K::U;
  using Mask = typename K::Mask;
  D xk;
  for (int i = 0; i < Lanes; ++i) xk[i] = k0 + i;
  D s = {};
  // step*j*k, a 24-bit step times an integer below 2^21, is exact in double:
  // u's only rounding is the one to float.
  for (int32_t j = 0; j < a.n; ++j) {
    const D u = K::widen(K::narrow((static_cast<double>(a.step) * j) * xk));
    D cu;
    D su = {};
    U unsafe = {};
    K::template cos_sin<WithSine>(u, cu, su, unsafe);
    if (AnyLane::test(__builtin_convertvector(unsafe >> 63, Mask))) {
      const CosSin<Lanes> fixed = library_lanes<Lanes, WithSine>(u, unsafe, {cu, su});
      cu = fixed.cu;
      su = fixed.su;
    }
    const double pr = a.pr[j];
    if constexpr (WithSine) {
      const double pim = a.pim[j];
      s = K::widen(K::narrow((pr * cu + pim * su) + s));
    } else {
      s = K::widen(K::narrow(pr * cu + s));
    }
  }
  for (int i = 0; i < Lanes && k0 + i < k_end; ++i) a.w[k0 + i] = static_cast<float>(s[i]);
}

template <int Lanes, typename AnyLane>
void transform_range(const TransformArgs& a, int32_t k_begin, int32_t k_end) {
  for (int32_t k0 = k_begin; k0 < k_end; k0 += Lanes) {
    if (a.parity == 1) {
      transform_block<Lanes, AnyLane, false>(a, k0, k_end);
    } else {
      transform_block<Lanes, AnyLane, true>(a, k0, k_end);
    }
  }
}

}  // namespace
}  // namespace narvok
