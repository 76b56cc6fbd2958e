#include "remez/equiripple.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The amplitude of taps h at f: H(f) exp(j pi f (N-1)), times -j for odd
// symmetry (the real A of the header's convention).
double amplitude(const std::vector<double>& h, double f, remez::Symmetry symmetry) {
  const double centre = 0.5 * static_cast<double>(h.size() - 1);
  double sum = 0.0;
  for (std::size_t n = 0; n < h.size(); ++n) {
    const double t = 2.0 * std::numbers::pi * f * (static_cast<double>(n) - centre);
    sum += symmetry == remez::Symmetry::Even ? h[n] * std::cos(t) : -h[n] * std::sin(t);
  }
  return sum;
}

TEST(EquirippleDesign, LowpassMeetsItsBracketAndIsSymmetric) {
  for (int32_t length : {31, 32, 101}) {
    remez::Request r;
    r.length = length;
    r.bands = {{0.0, 0.2, 1.0, 1.0, 1.0, false}, {0.25, 0.5, 0.0, 0.0, 1.0, false}};
    const remez::Result res = remez::design(r);
    ASSERT_TRUE(res.converged) << length << ": " << res.failure;
    ASSERT_EQ(res.taps.size(), static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < res.taps.size(); ++i)
      EXPECT_EQ(res.taps[i], res.taps[res.taps.size() - 1 - i]);
    double worst = 0.0;
    for (int k = 0; k <= 20000; ++k) {
      const double f = 0.5 * k / 20000.0;
      if (f > 0.2 && f < 0.25) continue;
      worst = std::max(worst, std::fabs((f <= 0.2 ? 1.0 : 0.0) - amplitude(res.taps, f, r.symmetry)));
    }
    EXPECT_LE(worst, res.largest_error * (1.0 + 1e-6)) << length;
    EXPECT_GE(worst, res.levelled * (1.0 - 1e-3)) << length;
  }
}

}  // namespace
