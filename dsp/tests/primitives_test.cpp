// The numeric primitives of the core, each against values known exactly:
// the error-free transformations, the roots of a quadratic, the
// golden-section search and the band types.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string_view>
#include <vector>

#include "dsp/error_free.hpp"
#include "dsp/golden_section.hpp"
#include "dsp/iir_spec.hpp"
#include "dsp/quadratic.hpp"

namespace dsp {
namespace {

using cplx = std::complex<double>;

// The rests are the exact differences (computed once in rational
// arithmetic): a fused multiply-add is not needed for them, and a product
// without the split (or a sum without the rest) gives 0 or another value.
TEST(ErrorFree, SumsAndProductsAreExact) {
  struct Row {
    double a, b, result, rest;
  };
  const Row products[] = {
      {0.1, 0.1, 0.010000000000000002, -8.326672684688674e-19},
      {1e300, 1e-300, 1.0, 7.756385209041318e-17},
      {3.0, 1.0 / 3.0, 1.0, -5.551115123125783e-17},
      {-6e299, 1.1e-08, -6.6e291, 5.5297573355141305e275},  // near the largest the split takes (2^996)
      {134217729.0, 134217729.0, 0x1p54 + 0x1p28, 1.0},     // (2^27 + 1)^2 = 2^54 + 2^28 + 1
  };
  for (const Row& r : products) {
    const auto [p, e] = two_product(r.a, r.b);
    EXPECT_EQ(p, r.result) << r.a << " * " << r.b;
    EXPECT_EQ(e, r.rest) << r.a << " * " << r.b;
  }
  const Row sums[] = {
      {1.0, 1e-17, 1.0, 1e-17},
      {1e16, 1.0, 1e16, 1.0},
      {0.1, 0.2, 0.30000000000000004, -2.7755575615628914e-17},
      {-0.1, 0.10000000000000002, 1.3877787807814457e-17, 0.0},
      {1e-17, 1.0, 1.0, 1e-17},  // the smaller first: two_sum, not fast_two_sum, is needed
  };
  for (const Row& r : sums) {
    const auto [s, e] = two_sum(r.a, r.b);
    EXPECT_EQ(s, r.result) << r.a << " + " << r.b;
    EXPECT_EQ(e, r.rest) << r.a << " + " << r.b;
  }
}

// A third times three in double-double is 1 to about 2^-104, where double
// precision alone leaves 2^-54; the sum of 1 and 1e-20 keeps the 1e-20.
TEST(ErrorFree, DoubleDoubleKeepsTwiceTheDigits) {
  const double third = 1.0 / 3.0;
  const auto [p3, e3] = two_product(3.0, third);  // 3 third = p3 + e3, and 1 - p3 is exact
  const DoubleDouble one_third{third, ((1.0 - p3) - e3) / 3.0};
  const DoubleDouble p = dd_product(one_third, {3.0, 0.0});
  EXPECT_EQ(p.hi, 1.0);
  EXPECT_LT(std::abs(p.lo), 0x1p-100);
  const DoubleDouble s = dd_sum({1.0, 0.0}, {1e-20, 0.0});
  EXPECT_EQ(s.hi, 1.0);
  EXPECT_EQ(s.lo, 1e-20);
  const DoubleDouble back = dd_sum(s, {-1.0, 0.0});
  EXPECT_EQ(back.hi, 1e-20);
}

// The careful operators keep 106 bits where the quick forms need not: a
// sum that cancels to its low parts, a quotient; cos and sin of pi r
// against 50-digit values (mpmath).
TEST(ErrorFree, DoubleDoubleOperatorsAndAnglesKeep106Bits) {
  const auto near = [](DoubleDouble v, DoubleDouble ref) {
    const DoubleDouble d = v - ref;
    return std::abs(d.hi) <= 1e-31 * std::abs(ref.hi) + 1e-40;
  };
  const DoubleDouble cancelled = DoubleDouble(1.0, 0x1p-60) + DoubleDouble(-1.0, 0x1p-61);
  EXPECT_EQ(cancelled.hi, 0x1.8p-60);
  EXPECT_EQ(cancelled.lo, 0.0);
  const DoubleDouble third = DoubleDouble(1.0) / 3.0;
  EXPECT_TRUE(near(third * 3.0, 1.0));
  EXPECT_EQ(third.hi, 1.0 / 3.0);
  struct Angle {
    double r;
    DoubleDouble cos, sin;
  };
  for (const Angle& a : std::vector<Angle>{
           {0.3, {0.5877852522924731, 2.0282698052150037e-17}, {0.8090169943749475, -4.766175266906226e-17}},
           {-0.49,
            {0.03141075907812832, 2.0404573369017525e-18},
            {-0.9995065603657316, 4.389099968552577e-17}},
           {0.0001,
            {0.9999999506519784, -4.159335085436839e-17},
            {0.0003141592601912666, -4.226947878428525e-21}},
           {0.25,
            {0.7071067811865476, -4.833646656726457e-17},
            {0.7071067811865476, -4.833646656726457e-17}}}) {
    DoubleDouble c, s;
    cos_sin_pi(a.r, c, s);
    EXPECT_TRUE(near(c, a.cos) && near(s, a.sin)) << a.r;
  }
}

// Each root to a few units in the last place of its own magnitude (of the
// modulus for complex roots), the order of the roots as stated.
TEST(Quadratic, RootsKeepTheirDigits) {
  struct Row {
    const char* what;
    double a, b, c;
    std::vector<cplx> roots;
  };
  const double e = 0x1p-26;
  const Row rows[] = {
      {"small root beside a large one", 1, -1e8, 1, {1e8, 1e-8}},
      {"close roots from an exact discriminant", 1, -(2 + e), 1 + e, {1 + e, 1}},
      {"conjugate pair on the circle", 1, 0, 1, {{0, 1}, {0, -1}}},
      {"pair at 60 degrees", 1, -1, 1, {{0.5, std::sqrt(3.0) / 2}, {0.5, -std::sqrt(3.0) / 2}}},
      {"negative leading coefficient", -2, 2, -2, {{0.5, std::sqrt(3.0) / 2}, {0.5, -std::sqrt(3.0) / 2}}},
      {"double root", 1, 2, 1, {-1, -1}},
      {"opposite roots", 2, 0, -8, {-2, 2}},
      {"degree 1", 0, 4, -2, {0.5}},
      {"no finite root", 0, 0, 3, {}},
      {"double root at 0", 1, 0, 0, {0, 0}},
      {"large coefficients", 1e300, -1.8e300, 0.81e300, {0.9, 0.9}},
      {"tiny coefficients", 1e-300, -3e-300, 2e-300, {2, 1}},
  };
  for (const Row& r : rows) {
    const QuadraticRoots got = quadratic_roots(r.a, r.b, r.c);
    ASSERT_EQ(got.size(), r.roots.size()) << r.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // A double root is ill-conditioned in the coefficients' rounding
      // (0.81e300 is not exact): sqrt(u) for that row alone.
      const double tolerance = std::string_view(r.what) == "large coefficients" ? 3e-8 : 4e-16;
      EXPECT_LE(std::abs(got[i] - r.roots[i]), tolerance * std::abs(r.roots[i])) << r.what << ", root " << i;
    }
  }
}

// s^2 - 2 t s + w: the larger root first, the smaller as w over it, so
// that a w far below t^2 keeps its relative digits.
TEST(Quadratic, CentredRootsKeepTheSmallOne) {
  struct Row {
    cplx t;
    double w;
    cplx larger, smaller;
  };
  const Row rows[] = {
      {1e8, 4.0, 2e8, 2e-8},
      {-1e8, 4.0, -2e8, -2e-8},
      {{0, 1e8}, 4.0, {0, 2e8}, {0, -2e-8}},
      {0.0, 4.0, {0, 2}, {0, -2}},
  };
  for (const Row& r : rows) {
    const auto [s1, s2] = centred_quadratic_roots(r.t, r.w);
    EXPECT_LE(std::abs(s1 - r.larger), 4e-16 * std::abs(r.larger)) << r.t;
    EXPECT_LE(std::abs(s2 - r.smaller), 4e-16 * std::abs(r.smaller)) << r.t;
  }
}

// The maximum of unimodal functions to the width the steps leave, a stop
// by the predicate, and a maximum at an end found beside it.
TEST(GoldenSection, FindsTheMaximumToTheBracketsWidth) {
  struct Row {
    const char* what;
    double (*f)(double);
    double a, b, at, value;
    int steps;
  };
  const Row rows[] = {
      {"parabola", [](double x) { return -(x - 0.3) * (x - 0.3); }, 0, 1, 0.3, 0, 70},
      {"sine", [](double x) { return std::sin(x); }, 0, std::numbers::pi, std::numbers::pi / 2, 1, 70},
      {"rising to the right end", [](double x) { return x; }, 0, 2, 2, 2, 70},
      {"flat", [](double) { return 1.0; }, 0, 1, 1, 1, 70},  // ties keep the right side
  };
  for (const Row& r : rows) {
    const GoldenBracket g = golden_section_max(r.f, r.a, r.b, r.steps);
    EXPECT_LT(g.b - g.a, 1e-13 * (r.b - r.a)) << r.what;
    EXPECT_TRUE(g.a <= g.x1 && g.x1 <= g.x2 && g.x2 <= g.b) << r.what;
    EXPECT_NEAR(g.best_x(), r.at, 1e-7) << r.what;  // sqrt of the width for a smooth maximum
    EXPECT_NEAR(g.best_f(), r.value, 1e-14) << r.what;
  }
  int evaluations = 0;
  const auto counted = [&](double x) { return ++evaluations, -x * x; };
  const GoldenBracket g =
      golden_section_max(counted, -1, 1, 500, [](double a, double b) { return b - a < 1e-3; });
  EXPECT_LT(g.b - g.a, 1e-3);
  EXPECT_GE(g.b - g.a, 0.618e-3);
  EXPECT_EQ(evaluations, 2 + 16);  // 2 * 0.618^15 = 1.5e-3, 2 * 0.618^16 = 0.9e-3
}

// The menus' numbers and the headers' words of the four band types, and
// the answers that name none.
TEST(BandTypes, MenuNumbersAndWords) {
  struct Row {
    int32_t menu;
    const char* word;
    BandType type;
  };
  const Row rows[] = {{1, "lowpass", BandType::lowpass},
                      {2, "highpass", BandType::highpass},
                      {3, "bandpass", BandType::bandpass},
                      {4, "bandstop", BandType::bandstop}};
  for (const Row& r : rows) {
    EXPECT_EQ(band_type_from_menu(r.menu), r.type) << r.menu;
    EXPECT_EQ(band_type_name(r.type), r.word);
    EXPECT_EQ(band_type_named(r.word), r.type) << r.word;
    EXPECT_EQ(is_band(r.type), r.menu >= 3) << r.word;
  }
  for (const int32_t answer : {0, 5, -1}) EXPECT_FALSE(band_type_from_menu(answer)) << answer;
  for (const char* word : {"", "Lowpass", "lowpass ", "band"}) EXPECT_FALSE(band_type_named(word)) << word;
}

}  // namespace
}  // namespace dsp
