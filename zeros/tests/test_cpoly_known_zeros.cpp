// Polynomials multiplied out from known zeros: every found zero must be
// close to a distinct true zero and leave a residual of the order of the
// rounding error of evaluating P there.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "zeros/tests/poly_fixture.hpp"

namespace {

using cpoly_test::cd;

struct KnownZerosCase {
  std::string name;
  cd lead;
  std::vector<cd> zeros;
  bool relative;     // compare distances relative to |true zero|
  double tolerance;  // largest accepted distance
  double residual;   // largest accepted residual, in roundoff units
};

// Deterministic zeros at golden-angle arguments. Moduli either spread over
// [rmin, rmax] in a scrambled order, or growing geometrically by `ratio`
// around 1 (the finder then meets them in order of increasing modulus).
std::vector<cd> golden_zeros(int n, double rmin, double rmax, double ratio, bool conjugate_pairs) {
  std::vector<cd> zs;
  for (int k = 0; static_cast<int>(zs.size()) < n; ++k) {
    const double frac = std::fmod(0.6180339887498949 * (k + 1), 1.0);
    const double r = ratio > 0.0 ? std::pow(ratio, k - n / 2) : rmin + (rmax - rmin) * frac;
    const cd z = std::polar(r, 2.399963229728653 * (k + 1));
    if (conjugate_pairs && static_cast<int>(zs.size()) + 2 <= n) {
      zs.push_back(z);
      zs.push_back(std::conj(z));
    } else {
      zs.push_back(conjugate_pairs ? cd(z.real(), 0.0) : z);
    }
  }
  return zs;
}

std::vector<cd> roots_of_unity(int n, double radius) {
  std::vector<cd> zs;
  for (int k = 0; k < n; ++k) zs.push_back(std::polar(radius, 2.0 * std::numbers::pi * k / n));
  return zs;
}

std::vector<KnownZerosCase> known_cases() {
  std::vector<KnownZerosCase> cases = {
      {"real, separated", cd(1, 0), {-3.0, -1.0, 0.5, 2.0, 4.0}, true, 1e-14, 20},
      {"Wilkinson 10", cd(1, 0), {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0}, true, 1e-9, 200},
      {"complex, no symmetry",
       cd(1, 0),
       {cd(1, 2), cd(-3, 0.5), cd(0.25, -4), cd(-1, -1), cd(0, 2)},
       true,
       1e-14,
       40},
      {"conjugate pairs",
       cd(2, 0),
       {cd(-0.5, 3), cd(-0.5, -3), cd(-0.1, 1), cd(-0.1, -1), -2.0},
       true,
       1e-14,
       40},
      {"complex leading coefficient",
       cd(2, -1),
       {cd(0.3, -0.7), cd(-1.2, 0.1), cd(2.5, 2.5), cd(0, -0.01)},
       true,
       1e-13,
       40},
      {"cluster of four at 1",
       cd(1, 0),
       {1.0, cd(1.001, 0), cd(0.999, 0), cd(1, 0.001), cd(-2, 1)},
       false,
       1e-6,
       100},
      {"double and quadruple zeros", cd(1, 0), {1.0, 1.0, 1.0, 1.0, cd(-2, 0), cd(-2, 0)}, false, 1e-3, 100},
      {"moduli 1e-8 to 1e8", cd(1, 0), {1e-8, cd(0, -1e-4), -1.0, cd(1e4, 1e4), 1e8}, true, 1e-13, 40},
      {"huge coefficients, scaled down", cd(1e250, 0), {cd(1, 1), cd(1, -1), 3.0, -4.0}, true, 1e-14, 40},
      // Unscaled, the Horner error bound overflows here and accepts anything.
      {"coefficients near overflow, quadratic", cd(5e305, 0), {15.0, -16.0}, true, 1e-14, 20},
      {"coefficients near overflow, cubic", cd(1e305, 0), {9.0, -10.0, cd(0, 11)}, true, 1e-14, 20},
      {"tiny coefficients, scaled", cd(1e-250, 0), {1e-30, 2e-30, cd(0, 1e30)}, true, 1e-14, 40},
      {"12th roots of unity", cd(1, 0), roots_of_unity(12, 1.0), false, 1e-14, 60},
  };
  // Higher degrees. Deflation is forward (the quotient of the Horner
  // evaluation), which is stable when zeros come out in increasing modulus;
  // many zeros of one modulus (z^n - c for n above about 40) lose accuracy
  // that way, so the large cases spread their moduli geometrically.
  cases.push_back(
      {"degree 20, annulus 0.3..2", cd(1, 0.5), golden_zeros(20, 0.3, 2.0, 0.0, false), true, 1e-11, 300});
  cases.push_back({"30th roots of unity, radius 3", cd(1, 0), roots_of_unity(30, 3.0), true, 1e-12, 100});
  cases.push_back({"degree 50, complex", cd(1, -1), golden_zeros(50, 0, 0, 1.05, false), true, 1e-13, 100});
  cases.push_back(
      {"degree 50, real coefficients", cd(1, 0), golden_zeros(50, 0, 0, 1.02, true), true, 1e-12, 500});
  cases.push_back({"degree 99, complex", cd(1, 0), golden_zeros(99, 0, 0, 1.05, false), true, 1e-12, 500});
  cases.push_back(
      {"degree 99, real coefficients", cd(1, 0), golden_zeros(99, 0, 0, 1.02, true), true, 1e-11, 5000});
  return cases;
}

TEST(CpolyKnownZeros, EveryZeroIsCloseToATrueZeroWithSmallResidual) {
  for (const auto& k : known_cases()) {
    const auto p = cpoly_test::from_zeros(k.lead, k.zeros);
    const auto r = cpoly_test::run(p);
    ASSERT_FALSE(r.fail) << k.name;
    EXPECT_LE(cpoly_test::match_error(r.zeros, k.zeros, k.relative), k.tolerance) << k.name;
    double worst = 0.0;
    for (const cd& z : r.zeros) worst = std::max(worst, cpoly_test::residual_in_roundoff_units(p, z));
    EXPECT_LE(worst, k.residual) << k.name;
  }
}

}  // namespace
