// Constants, complex helpers and scalar bounds of the zero finder.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zeros/cpoly_arith.hpp"
#include "zeros/cpoly_bounds.hpp"

namespace {

using zeros::detail::arith_constants;
using zeros::detail::cdivid;
using zeros::detail::cmod;

TEST(CpolyConstants, ModelMachineValues) {
  const auto c = arith_constants();
  EXPECT_EQ(c.base, 2.0);
  EXPECT_EQ(c.eta, std::ldexp(1.0, -55));
  EXPECT_EQ(c.infin, std::ldexp(1.0, 127));
  EXPECT_EQ(c.smalno, std::ldexp(1.0, -127));
  EXPECT_EQ(c.are, c.eta);
  EXPECT_DOUBLE_EQ(c.mre, 7.850462293418876e-17);
  // The scaling thresholds derived from them.
  EXPECT_EQ(c.smalno / c.eta, std::ldexp(1.0, -72));
  EXPECT_DOUBLE_EQ(std::sqrt(c.infin), std::ldexp(std::sqrt(2.0), 63));
}

TEST(CpolyComplex, ModulusAvoidsOverflowAndUnderflow) {
  struct Case {
    double re, im, expected;
  };
  const Case cases[] = {
      {3.0, 4.0, 5.0},
      {-4.0, 3.0, 5.0},
      {0.0, -2.5, 2.5},
      {0.0, 0.0, 0.0},
      {1.0, 1.0, std::sqrt(2.0)},
      {-1e300, 1e300, 1e300 * std::sqrt(2.0)},  // squares would overflow
      {3e300, 4e300, 5e300},
      {3e-300, -4e-300, 5e-300},  // squares would underflow
  };
  for (const auto& k : cases) {
    EXPECT_DOUBLE_EQ(cmod(k.re, k.im), k.expected) << k.re << " " << k.im;
  }
}

TEST(CpolyComplex, DivisionThroughTheLargerComponent) {
  struct Case {
    double ar, ai, br, bi, cr, ci;
  };
  const Case cases[] = {
      {1.0, 0.0, 0.0, 1.0, 0.0, -1.0},
      {1.0, 2.0, 3.0, 4.0, 11.0 / 25.0, 2.0 / 25.0},
      {1.0, 2.0, 4.0, 3.0, 10.0 / 25.0, 5.0 / 25.0},
      {-6.0, 0.0, 2.0, 0.0, -3.0, 0.0},
      {1e300, 1e300, 1e300, 1e300, 1.0, 0.0},    // |b|^2 would overflow
      {1e-300, 0.0, 1e-300, -1e-300, 0.5, 0.5},  // |b|^2 would underflow
  };
  const double infin = arith_constants().infin;
  for (const auto& k : cases) {
    const auto q = cdivid(k.ar, k.ai, k.br, k.bi, infin);
    EXPECT_DOUBLE_EQ(q.re, k.cr) << k.ar << "/" << k.br;
    EXPECT_DOUBLE_EQ(q.im, k.ci) << k.ar << "/" << k.br;
  }
  const auto zero_divisor = cdivid(1.0, -1.0, 0.0, 0.0, infin);
  EXPECT_EQ(zero_divisor.re, infin);
  EXPECT_EQ(zero_divisor.im, infin);
}

TEST(CpolyBounds, ScaleFactorIsAPowerOfTwoOnlyWhenNeeded) {
  struct Case {
    std::vector<double> moduli;
    double expected;
  };
  const Case cases[] = {
      {{1.0, 3.0, 0.5}, 1.0},
      {{1.0, 0.0, 1e19}, 1.0},  // below sqrt(largest) = 2^63.5 ~ 1.3e19
      // Large moduli only: 1/sqrt(1e30*1) = 1e-15 ~ 2^-49.8, rounded to 2^-49.
      {{1.0, 0.0, 1e30}, std::ldexp(1.0, -49)},
      // Small moduli whose scaling up by 2^-72/min could not overflow stay.
      {{1e-30, 1.0}, 1.0},
      // Small and large moduli: 2^-72/1e-30 ~ 2^27.66, rounded to 2^28.
      {{1e-30, 1e30}, std::ldexp(1.0, 28)},
      // Every modulus above the largest number 2^127: the geometric mean of
      // the true extremes, 1/1e200 ~ 2^-664.4, goes to 2^-663 (truncated).
      {{1e200, 0.0, 1e200}, std::ldexp(1.0, -663)},
  };
  const auto c = arith_constants();
  for (const auto& k : cases) {
    EXPECT_EQ(zeros::detail::scale_factor(k.moduli, c), k.expected)
        << k.moduli.front() << " .. " << k.moduli.back();
  }
}

// The bound must be the positive zero of the Cauchy polynomial to about
// two decimals (the Newton iterates approach it from above).
TEST(CpolyBounds, CauchyLowerBoundIsTheCauchyPolynomialZero) {
  struct Case {
    std::vector<double> moduli;
  };
  const Case cases[] = {
      {{1.0, 0.0, 0.0, 16.0}},        // x^3 - 16: 16^(1/3), start value exact
      {{1.0, 6.0, 11.0, 6.0}},        // zeros 1, 2, 3
      {{1.0, 0.0, 0.0, 0.0, 1e-12}},  // tiny zeros: tenth chopping needed
      {{2.0, 1e8, 1e16, 3.0}},        // large middle coefficients
      {{1.0, 1.0}},                   // degree 1
  };
  for (const auto& k : cases) {
    const double bound = zeros::detail::cauchy_lower_bound(k.moduli);
    // Reference zero of m_1 x^n + ... + m_n x - m_{n+1} by bisection.
    auto f = [&](double x) {
      double v = 0.0;
      for (std::size_t i = 0; i + 1 < k.moduli.size(); ++i) v = v * x + k.moduli[i];
      return v * x - k.moduli.back();
    };
    double lo = 0.0, hi = 1.0;
    while (f(hi) < 0.0) hi *= 2.0;
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      (f(mid) < 0.0 ? lo : hi) = mid;
    }
    EXPECT_GE(bound, lo * (1.0 - 1e-12)) << k.moduli.back();
    EXPECT_NEAR(bound, lo, 1e-4 * lo) << k.moduli.back();
  }
}

}  // namespace
