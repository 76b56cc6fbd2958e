#include "graph/filter_response.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "graph/filter_views.hpp"

namespace graph {
namespace {

Filter cascade(const std::vector<Section>& sections) {
  Filter f;
  f.kind = FilterFileKind::Sections;
  f.sections = sections;
  return f;
}

TEST(FilterResponse, PolesAndZerosOfEverySection) {
  // Zeros +-j and poles 0.9 e^(+-j pi/3); then a first-order section with
  // its zero at -1 and its pole at 0.5, the common root at 0 cancelled.
  const double r = 0.9;
  const PoleZero pz = pole_zero(
      cascade({{1, 0, 1, 1, -2 * r * std::cos(std::numbers::pi / 3), r * r}, {1, 1, 0, 1, -0.5, 0}}));
  ASSERT_EQ(pz.zeros.size(), 3u);
  ASSERT_EQ(pz.poles.size(), 3u);
  EXPECT_NEAR(std::abs(pz.zeros[0].z - std::complex<double>(0, 1)), 0.0, 1e-15);
  EXPECT_NEAR(std::abs(pz.poles[0].z), r, 1e-15);
  EXPECT_NEAR(std::arg(pz.poles[0].z), std::numbers::pi / 3, 1e-15);
  EXPECT_EQ(pz.zeros[2].z, std::complex<double>(-1, 0));
  EXPECT_EQ(pz.poles[2].z, std::complex<double>(0.5, 0));
  EXPECT_EQ(pz.poles[2].section, 2);
}

// Whatever finite coefficients a file holds, the level curve is finite and
// at least the floor, and its peak is the response's own (not moved to
// 0 dB).
TEST(FilterResponse, LevelsStayFiniteForExtremeCoefficients) {
  constexpr double kAny = 1e9;  // a peak not checked (a pole on the circle)
  struct Case {
    const char* what;
    Filter filter;
    int32_t floor_point;  // a point that must lie at the floor, or -1
    double peak_db;       // the largest level, at a point of the grid
  };
  Filter zero_fir;
  zero_fir.kind = FilterFileKind::Coefficients;
  zero_fir.taps = {0.0, 0.0, 0.0};
  Filter huge_fir = zero_fir;
  huge_fir.taps = {1e308, -1e308, 1e308, 1e-320};
  const std::vector<Case> cases = {
      {"zeros at z = -1", cascade({{1, 2, 1, 1, 0, 0}}), kResponsePoints - 1, 20.0 * std::log10(4.0)},
      {"huge and tiny coefficients",
       cascade({{1e300, 1e300, 1e300, 1e-300, 1e-300, 1e-300}, {1e-300, 0, 0, 1e300, 0, 0}}), -1, 0.0},
      {"numerator zero everywhere", cascade({{0, 0, 0, 1, 0.5, 0}}), 0, kLevelFloorDb},
      {"poles on the unit circle", cascade({{1, 0, 0, 1, 0, 1}, {1, 0, 0, 1, 1, 0}}), -1, kAny},
      {"unstable section", cascade({{1, 0, 0, 1, 0, 4}}), -1, -20.0 * std::log10(3.0)},
      {"FIR of zeros", zero_fir, 0, kLevelFloorDb},
      {"FIR at the double range", huge_fir, -1, 6160.0 + 20.0 * std::log10(3.0)},
  };
  std::vector<double> grid;
  for (int32_t k = 0; k < kResponsePoints; ++k) grid.push_back(0.5 * k / (kResponsePoints - 1));
  for (const Case& c : cases) {
    const std::vector<double> db = level_db_at(c.filter, grid, kLevelFloorDb);
    ASSERT_EQ(db.size(), grid.size()) << c.what;
    for (double v : db) {
      ASSERT_TRUE(std::isfinite(v)) << c.what;
      ASSERT_GE(v, kLevelFloorDb) << c.what;
    }
    if (c.floor_point >= 0) {
      EXPECT_EQ(db[static_cast<std::size_t>(c.floor_point)], kLevelFloorDb) << c.what;
    }
    if (c.peak_db != kAny) {
      EXPECT_NEAR(*std::max_element(db.begin(), db.end()), c.peak_db, 1e-9) << c.what;
    }
  }
}

}  // namespace
}  // namespace graph
