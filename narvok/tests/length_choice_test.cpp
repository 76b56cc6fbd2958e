// The lengths narvok finds when none is given: Kaiser's estimate, and the
// smallest Dolph-Chebyshev window whose sidelobes reach the ripple, judged
// against the sidelobe level evaluated here on its own, in double.
#include "narvok/length_choice.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace narvok {
namespace {

TEST(KaiserEstimate, RoundsUpAndTakesTheFixedWidthBelow21Db) {
  const struct {
    double a, df;
    int32_t n;
  } cases[] = {
      {60, 0.05, 74},     // 52.05 / 0.718 = 72.49
      {40, 0.1, 24},      // 32.05 / 1.436 = 22.32
      {50, 0.02, 148},    // 42.05 / 0.2872 = 146.41
      {20, 0.1, 11},      // 0.9222 / 0.1 = 9.22
      {21, 0.1, 11},      // at 21 dB still the fixed width
      {75, 0.001, 4671},  // 67.05 / 0.01436 = 4669.2
  };
  for (const auto& c : cases) EXPECT_EQ(kaiser_length_estimate(c.a, c.df), c.n) << c.a << " dB, " << c.df;
  EXPECT_EQ(kaiser_length_estimate(75, 1e-12), INT32_MAX);
}

// 1/DP = cosh((N-1) acosh(1/cos(pi DF))) - 1, in double.
double sidelobe_db(int32_t n, double df) {
  return 20 * std::log10(std::cosh((n - 1) * std::acosh(1 / std::cos(std::numbers::pi * df))) - 1);
}

TEST(ChebyshevLength, TheSmallestThatReachesTheRipple) {
  const struct {
    double r;
    float df;
    int32_t shortest, longest;
    bool odd_rule;
  } cases[] = {
      {50, 0.1f, 4, 1024, false}, {40, 0.08f, 4, 1023, true}, {75, 0.01f, 3, 1024, false},
      {5, 0.2f, 3, 1024, false},  {60, 0.05f, 3, 1023, true},
  };
  for (const auto& c : cases) {
    const auto n = chebyshev_smallest_length(c.r, c.df, c.shortest, c.longest, c.odd_rule);
    ASSERT_TRUE(n.has_value()) << c.r << " dB at " << c.df;
    EXPECT_GE(sidelobe_db(*n, c.df), c.r - 1e-4) << *n;
    if (*n > c.shortest) {
      EXPECT_LT(sidelobe_db(*n - 1, c.df), c.r) << *n;
    }
  }
  // 75 dB at a width of 0.001 needs some 1900 coefficients.
  EXPECT_FALSE(chebyshev_smallest_length(75, 0.001f, 3, 1024, false).has_value());
  // A width whose cosine rounds to 1 fits no length.
  EXPECT_FALSE(chebyshev_smallest_length(5, 1e-9f, 3, 1024, false).has_value());
}

}  // namespace
}  // namespace narvok
