// The steps of FIR2 whose effect hides inside a whole design: the initial
// extremal spacing and the sampling of the final interpolant. They are
// driven here on small hand-made working states.
#include <gtest/gtest.h>

#include <cmath>

#include "dravon/fir2_work.hpp"

namespace {

using dravon::detail::Work;

TEST(Fir2Extremals, StepIsTruncatedBeforeItIsMultiplied) {
  struct Case {
    int32_t grid_size;
    int32_t r;
    std::vector<int32_t> expected;  // e(1..r+1)
  };
  const Case cases[] = {
      // (16-1)/4 = 3.75 -> step 3; truncating (j-1)*3.75 would give 1,4,8,12.
      {16, 4, {1, 4, 7, 10, 16}},
      {5, 4, {1, 2, 3, 4, 5}},  // the shortest grid: every point an extremal
      {13, 4, {1, 4, 7, 10, 13}},
  };
  for (const auto& c : cases) {
    Work wk;
    wk.r = c.r;
    wk.grid.size = c.grid_size;
    dravon::detail::initial_extremals(wk);
    EXPECT_EQ(std::vector<int32_t>(wk.ext.begin(), wk.ext.begin() + c.r + 1), c.expected)
        << "n=" << c.grid_size;
  }
}

// r = 2: extremal abscissae 1, about -0.5 and -1, with a large middle
// ordinate so that the interpolant is steep there. The samples are taken at
// cos(0) = 1 and cos(2 pi/3) = -0.5.
Work steep_three_point_state(double middle_abscissa) {
  Work wk;
  wk.r = 2;
  wk.length = 3;
  wk.grid.size = 3;
  wk.f(1) = 0.1f;
  wk.x(1) = 1.0;
  wk.x(2) = middle_abscissa;
  wk.x(3) = -1.0;
  wk.x(4) = -2.0;  // ends the scan
  wk.y(1) = 0.0;
  wk.y(2) = 1.0e6;
  wk.y(3) = 0.0;
  EXPECT_TRUE(dravon::detail::barycentric_weights(wk.xs.data(), 3, 1, wk.bary.data()));
  return wk;
}

TEST(Fir2Sampling, SampleNearAnExtremalTakesItsOrdinate) {
  struct Case {
    double offset;  // of the middle extremal from the sample abscissa -0.5
    bool ordinate;  // within the 1e-6 tolerance
  };
  const Case cases[] = {{5e-7, true}, {-5e-7, true}, {3e-6, false}, {-3e-6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.offset);
    std::array<double, dravon::kMaxHalf> samples{};
    Work wk = steep_three_point_state(-0.5 + c.offset);
    dravon::detail::sample_approximation(wk, samples, false, 0.0f, 0.0f);
    EXPECT_EQ(samples[0], 0.0);  // v = 1 lies on the first extremal
    if (c.ordinate) {
      EXPECT_EQ(samples[1], 1.0e6);
    } else {
      // Interpolated: a few units off the ordinate on this slope.
      EXPECT_NE(samples[1], 1.0e6);
      EXPECT_NEAR(samples[1], 1.0e6, 10.0);
    }
    // The sampling leaves the grid's first frequency as it was.
    EXPECT_EQ(wk.f(1), 0.1f);
  }
}

TEST(Fir2Sampling, StretchedAbscissaBeyondOneIsClamped) {
  // t = x + 2e-6: the first sample maps to v = 1.000002, outside the
  // square root's domain; clamped, it lands on the first extremal.
  std::array<double, dravon::kMaxHalf> samples{};
  Work wk = steep_three_point_state(-0.5);
  wk.y(1) = 0.25;
  dravon::detail::sample_approximation(wk, samples, true, 1.0f, -2.0e-6f);
  EXPECT_EQ(samples[0], 0.25);
  EXPECT_TRUE(std::isfinite(samples[1]));
}

}  // namespace
