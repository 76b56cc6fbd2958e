// Interface contract of cpoly: refused inputs, zeros at the origin, the
// linear case, the order of the zeros and independence of calls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "zeros/tests/poly_fixture.hpp"

namespace {

using cpoly_test::cd;
using cpoly_test::Poly;
using cpoly_test::run;

constexpr double kSentinel = -7.0;

bool untouched(const std::vector<double>& v) {
  for (double x : v) {
    if (x != kSentinel) return false;
  }
  return true;
}

// Every refused call returns FAIL and writes nothing, even when the output
// spans are larger than needed.
TEST(CpolyRefused, BadDegreeShortSpansZeroLeadNonFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<double> re, im;
    int32_t degree;
    std::size_t zero_slots;
  };
  const std::vector<double> long_coeffs(120, 1.0);
  const Case cases[] = {
      {"degree 0", {1.0, 2.0}, {0.0, 0.0}, 0, 4},
      {"negative degree", {1.0, 2.0}, {0.0, 0.0}, -3, 4},
      {"degree 100", long_coeffs, long_coeffs, 100, 120},
      {"degree 1000", long_coeffs, long_coeffs, 1000, 120},
      {"too few real coefficients", {1.0, 2.0}, {0.0, 0.0, 0.0}, 2, 4},
      {"too few imaginary coefficients", {1.0, 2.0, 3.0}, {0.0, 0.0}, 2, 4},
      {"too few zero slots", {1.0, 2.0, 3.0}, {0.0, 0.0, 0.0}, 2, 1},
      {"zero leading coefficient", {0.0, 1.0, 2.0}, {0.0, 0.0, 0.0}, 2, 4},
      {"NaN coefficient", {1.0, nan, 2.0}, {0.0, 0.0, 0.0}, 2, 4},
      {"infinite coefficient", {1.0, 0.0, 2.0}, {0.0, 0.0, -inf}, 2, 4},
      {"modulus overflows", {1.5e308, 1.0, 1.0}, {1.5e308, 0.0, 0.0}, 2, 4},
      {"linear zero beyond the double range", {1e-299, 1e18}, {0.0, 0.0}, 1, 2},
  };
  for (const auto& k : cases) {
    std::vector<double> zr(k.zero_slots, kSentinel), zi(k.zero_slots, kSentinel);
    EXPECT_TRUE(zeros::cpoly(k.re, k.im, k.degree, zr, zi)) << k.what;
    EXPECT_TRUE(untouched(zr) && untouched(zi)) << k.what;
  }
}

// k trailing zero coefficients give exactly (0, 0) in the first k positions.
TEST(CpolyOrigin, TrailingZeroCoefficientsComeFirst) {
  struct Case {
    std::vector<cd> nonzero;  // zeros away from the origin
    int origin;               // multiplicity of the zero at the origin
  };
  const Case cases[] = {
      {{1.0, 2.0}, 3},
      {{cd(0.0, 1.5)}, 1},  // linear factor right after the origin zeros
      {{-5.0}, 2},
      {{cd(1, 1), cd(1, -1), 3.0, cd(-2, 0.5)}, 4},
  };
  for (const auto& k : cases) {
    std::vector<cd> all = k.nonzero;
    all.insert(all.end(), static_cast<std::size_t>(k.origin), cd(0.0, 0.0));
    Poly p = cpoly_test::from_zeros(cd(3.0, 0.0), all);
    const auto r = run(p);
    ASSERT_FALSE(r.fail);
    for (int i = 0; i < k.origin; ++i) {
      EXPECT_EQ(r.zeros[i].real(), 0.0);
      EXPECT_EQ(r.zeros[i].imag(), 0.0);
    }
    const std::vector<cd> rest(r.zeros.begin() + k.origin, r.zeros.end());
    EXPECT_LT(cpoly_test::match_error(rest, k.nonzero, true), 1e-14);
  }
}

// Moduli 1e300 and 1e-300: the scaling rule keeps the factor 2^-72/1e-300
// because the largest modulus times it exceeds the largest number, and in
// double precision that overflows. The call ends (no endless bound search)
// with FAIL, the zero at the origin already in place.
TEST(CpolyOrigin, ScalingBeyondDoubleRangeFailsAfterTheOriginZeros) {
  std::vector<double> re{1e300, 1.0, 1e-300, 0.0}, im(4, 0.0);
  std::vector<double> zr(3, kSentinel), zi(3, kSentinel);
  EXPECT_TRUE(zeros::cpoly(re, im, 3, zr, zi));
  EXPECT_EQ(zr[0], 0.0);
  EXPECT_EQ(zi[0], 0.0);
  EXPECT_TRUE(untouched({zr[1], zr[2], zi[1], zi[2]}));
}

TEST(CpolyOrigin, OnlyTheLeadingCoefficientNonZero) {
  for (int32_t degree : {1, 4, 99}) {
    Poly p;
    p.re.assign(static_cast<std::size_t>(degree) + 1, 0.0);
    p.im.assign(static_cast<std::size_t>(degree) + 1, 0.0);
    p.re[0] = 2.0;
    p.im[0] = -1.0;
    const auto r = run(p);
    EXPECT_FALSE(r.fail) << degree;
    for (const cd& z : r.zeros) {
      EXPECT_EQ(z.real(), 0.0) << degree;
      EXPECT_EQ(z.imag(), 0.0) << degree;
    }
  }
}

TEST(CpolyLinear, ZeroIsMinusP2OverP1) {
  struct Case {
    cd a1, a0;
  };
  const Case cases[] = {
      {cd(2.0, 0.0), cd(-3.0, 0.0)},
      {cd(2.0, 3.0), cd(-4.0, 1.0)},
      {cd(0.0, 1e-200), cd(1e-100, 0.0)},  // tiny leading term: scaling kept exact
      {cd(1e200, 0.0), cd(0.0, 3e200)},
  };
  for (const auto& k : cases) {
    const Poly p{{k.a1.real(), k.a0.real()}, {k.a1.imag(), k.a0.imag()}};
    const auto r = run(p);
    ASSERT_FALSE(r.fail);
    const cd expected = -k.a0 / k.a1;
    EXPECT_NEAR(r.zeros[0].real(), expected.real(), 4e-16 * std::abs(expected));
    EXPECT_NEAR(r.zeros[0].imag(), expected.imag(), 4e-16 * std::abs(expected));
  }
  EXPECT_EQ(run(Poly{{2.0, -3.0}, {0.0, 0.0}}).zeros[0], cd(1.5, 0.0));
}

// z^4 - 1: the first shift points at 49 degrees (-45 + 94) and finds i; the
// direction keeps rotating for the next zeros (143 degrees: -1; 237
// degrees: -i) and 1 comes from the final linear factor.
TEST(CpolyOrder, FourthRootsOfUnityInTheOrderOfTheShifts) {
  const Poly p{{1.0, 0.0, 0.0, 0.0, -1.0}, {0.0, 0.0, 0.0, 0.0, 0.0}};
  const auto r = run(p);
  ASSERT_FALSE(r.fail);
  const cd expected[] = {cd(0, 1), cd(-1, 0), cd(0, -1), cd(1, 0)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::abs(r.zeros[i] - expected[i]), 0.0, 1e-15) << "position " << i;
  }
}

// Each call owns its working state: calls running at the same time, and
// calls after other calls, give bit-identical results.
TEST(CpolyState, ConcurrentAndRepeatedCallsDoNotInterfere) {
  const Poly a = cpoly_test::from_zeros(cd(1, 0), {cd(1, 2), cd(-3, 0.5), cd(0.25, -4), 2.0, -1.0});
  const Poly b = cpoly_test::from_zeros(cd(0, 2), {cd(1e-3, 0), cd(5, 5), cd(-7, 1), cd(0, -9)});
  const auto ref_a = run(a);
  const auto ref_b = run(b);
  ASSERT_FALSE(ref_a.fail);
  ASSERT_FALSE(ref_b.fail);
  bool same_a = true, same_b = true;
  std::thread ta([&] {
    for (int i = 0; i < 200; ++i) same_a = same_a && run(a).zeros == ref_a.zeros;
  });
  std::thread tb([&] {
    for (int i = 0; i < 200; ++i) same_b = same_b && run(b).zeros == ref_b.zeros;
  });
  ta.join();
  tb.join();
  EXPECT_TRUE(same_a);
  EXPECT_TRUE(same_b);
  EXPECT_EQ(run(a).zeros, ref_a.zeros);
}

}  // namespace
