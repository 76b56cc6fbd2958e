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
// low mantissa bits then hold n mod 4), r = (u - n*P1) - n*P2 with
// pi/2 = P1 + P2 + e, P1 of 41 bits, P2 of 53 bits, |e| < 2^-96. As n < 2^12,
// n*P1 is exact; for n >= 1, u >= pi/4 is a multiple of 2^-24 and n*P1 of
// 2^-40, so u - n*P1 (below 1 in size) is exact too. What is left: the
// rounding of n*P2 (< 2^-84, as |n*P2| < 2^-30), n*e (< 2^-84) and half an
// ulp of r. No float below 4096 of pi/4 or more comes closer to a multiple
// of pi/2 than 2^-27.8 (every one was checked), so r carries a relative
// error below 2^-52.5, and |r| <= pi/4 + 2^-40 < 0.786.
//
// Polynomials. sin r = r + r*z*S(z) and cos r = 1 + z*C(z), z = r*r, S and C
// of degree 4, fitted for the least largest relative error on |r| <= 0.786:
// 2^-47.5 for the sine, 2^-43.6 for the cosine (sampled at 2*10^6 points in
// extended precision). The evaluation adds a few roundings of 2^-53 (the
// tails stay below 1/6 of the lead term) and the error of r moves sin r and
// cos r by less than 2^-52 relative. So each result c lies within a relative
// rho < 2^-43.4 of the true value, and the library's within 2^-52 of it.
//
// Rounding to float. The float nearest to a double of |c| in [2^e, 2^(e+1))
// changes only where the 29 mantissa bits that the rounding drops equal
// 2^28, a tie. A relative error rho is less than rho*2^53 ulps of c, here
// fewer than 2^9.7. Where those bits lie farther than kMargin = 2^14 ulps
// from the tie, c, the true value and the library's result all round to the
// same float, and the kernel's is taken (a factor above 20 to spare; across
// a power of two the rounding is continuous). The other lanes, about one
// value in 2^16, are handed to the library function itself. A sweep over
// every float angle below 4096 found no lane decided otherwise than the
// library would.
#pragma once

#include <cmath>
#include <cstdint>

#include "isa/vector_features.hpp"
#include "narvok/windows_transform.hpp"

namespace narvok {
namespace {

template <int Lanes>
using Vectors = console::VectorTypes<Lanes>;

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kShifter = 0x1.8p52;  // t + kShifter rounds t to an integer
constexpr double kP1 = 0x1.921fb54443000p+0;
constexpr double kP2 = -0x1.73dcb3b399d74p-43;

// Near-minimax coefficients for the relative error on |r| <= 0.786, fitted
// in extended precision and rounded to double (their rounding is part of
// the errors above).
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
constexpr uint64_t kMargin = uint64_t{1} << 14;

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

  // The reduced argument r of u and the quadrant n mod 4 in the low bits of q.
  static D reduce(D u, U& q) {
    const D t = u * kTwoOverPi + kShifter;
    q = reinterpret_cast<U>(t);
    const D n = t - kShifter;
    return (u - n * kP1) - n * kP2;
  }

  // cos(u) and sin(u) in double, before any rounding to float.
  static void raw_cos_sin(D u, D& c, D& s) {
    U q;
    const D r = reduce(u, q);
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
    c = reinterpret_cast<D>(cos_bits ^ swap ^ (((q + 1) & 2) << 62));
    s = reinterpret_cast<D>(sin_bits ^ swap ^ ((q & 2) << 62));
  }

  // float(cos(u)) and, when WithSine, float(sin(u)) as doubles.
  template <bool WithSine>
  static void cos_sin(D u, D& cu, D& su, U& unsafe) {
    D c;
    D s;
    raw_cos_sin(u, c, s);
    cu = rounded(c, unsafe);
    if constexpr (WithSine) su = rounded(s, unsafe);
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
                                                            typename Vectors<Lanes>::U unsafe,
                                                            CosSin<Lanes> r) {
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
    // All ones in the 32-bit lanes whose value needs the library.
    const Mask library =
        __builtin_convertvector(reinterpret_cast<typename Vectors<Lanes>::S>(unsafe) >> 63, Mask);
    if (AnyLane::test(library)) {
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
