// Arithmetic helpers of the complex zero finder: the constants of the model
// machine its tests are tuned for, and overflow-safe complex modulus and
// division on (real, imaginary) pairs.
#pragma once

#include <cmath>

namespace zeros::detail {

struct Cx {
  double re;
  double im;
};

// The tolerances describe a base-2 machine with 56-digit mantissas and
// exponents within +-127. They are used as they are, although the arithmetic
// is 53-digit double precision with a wider exponent range: eta is 2^-55
// (not 2^-52) and the largest number is 2^127 (not DBL_MAX).
struct ArithConstants {
  double base;
  double eta;     // relative precision
  double infin;   // largest number
  double smalno;  // smallest number
  double are;     // relative error of additions
  double mre;     // relative error of multiplications
};

inline ArithConstants arith_constants() {
  constexpr double base = 2.0;
  constexpr int digits = 56;
  constexpr int max_exp = 127;
  constexpr int min_exp = -127;
  ArithConstants c{};
  c.base = base;
  c.eta = std::pow(base, 1 - digits);
  // (1 - 2^-56) rounds to 1 in double, so this stores exactly 2^127.
  c.infin = base * (1.0 - std::pow(base, -digits)) * std::pow(base, max_exp - 1);
  c.smalno = std::pow(base, min_exp + 3) / std::pow(base, 3);
  c.are = c.eta;
  c.mre = 2.0 * std::sqrt(2.0) * c.eta;
  return c;
}

// |re + i*im| without squaring the larger component, so neither overflow
// nor underflow occurs in the intermediate.
inline double cmod(double re, double im) {
  const double ar = std::fabs(re);
  const double ai = std::fabs(im);
  if (ar < ai) {
    const double q = ar / ai;
    return ai * std::sqrt(1.0 + q * q);
  }
  if (ar > ai) {
    const double q = ai / ar;
    return ar * std::sqrt(1.0 + q * q);
  }
  return ar * std::sqrt(2.0);
}

// (ar + i*ai) / (br + i*bi), dividing through the larger component of the
// divisor (Smith's method). A zero divisor gives `infin` in both parts.
inline Cx cdivid(double ar, double ai, double br, double bi, double infin) {
  if (br == 0.0 && bi == 0.0) return {infin, infin};
  if (std::fabs(br) < std::fabs(bi)) {
    const double r = br / bi;
    const double d = bi + r * br;
    return {(ar * r + ai) / d, (ai * r - ar) / d};
  }
  const double r = bi / br;
  const double d = br + r * bi;
  return {(ar + ai * r) / d, (ai - ar * r) / d};
}

}  // namespace zeros::detail
