// FIR2 designs judged by what an equiripple design must be: the weighted
// error of the coefficients' own frequency response alternates at the final
// extremals with one magnitude, and nowhere on the grid exceeds it.
#include "dravon/fir2.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "dravon/tests/design_input.hpp"

namespace {

using dravon::DesignInput;
using dravon::DesignResult;
using dravon::DesignStatus;

using dravon::testing::make_input;

// Amplitude response of the symmetric h(0..N-1), in double precision.
double amplitude(const std::array<float, dravon::kMaxCoefficients>& h, int32_t n, double f) {
  const double pi = 4.0 * std::atan(1.0);
  double sum = 0.0;
  for (int32_t k = 0; k < n; ++k)
    sum += h[static_cast<size_t>(k)] * std::cos(2.0 * pi * f * (k - (n - 1) / 2.0));
  return sum;
}

// Weighted error of the final coefficients at grid point i (0-based). For
// even N the grid carries d/cos(pi f) and w cos(pi f), so this is the
// weighted error of the amplitude itself.
double grid_error(const DesignResult& r, int32_t n, const std::array<float, dravon::kMaxCoefficients>& h,
                  int32_t i) {
  const double pi = 4.0 * std::atan(1.0);
  const double f = r.grid.freq[static_cast<size_t>(i)];
  const double c = n % 2 == 0 ? std::cos(pi * f) : 1.0;
  return r.grid.weight[static_cast<size_t>(i)] *
         (amplitude(h, n, f) / c - r.grid.desired[static_cast<size_t>(i)]);
}

struct EquirippleCase {
  std::string name;
  DesignInput input;
  bool transformed;
};

std::vector<EquirippleCase> equiripple_cases() {
  return {
      {"lowpass odd", make_input(31, {0, .2f, .25f, .5f}, {1, 0}, {1, 1}), false},
      {"lowpass even, last band ends at 0.5", make_input(32, {0, .2f, .25f, .5f}, {1, 0}, {1, 1}), false},
      {"highpass", make_input(33, {0, .2f, .25f, .5f}, {0, 1}, {1, 1}), false},
      {"bandpass, weighted stopbands", make_input(41, {0, .1f, .15f, .3f, .35f, .5f}, {0, 1, 0}, {10, 1, 10}),
       false},
      {"bandpass even", make_input(24, {0, .1f, .15f, .3f, .35f, .5f}, {0, 1, 0}, {10, 1, 10}), false},
      {"bandstop", make_input(51, {0, .1f, .15f, .3f, .35f, .5f}, {1, 0, 1}, {1, 1, 1}), false},
      {"five bands",
       make_input(61, {0, .05f, .1f, .15f, .2f, .25f, .3f, .35f, .4f, .5f}, {0, 1, 0, 1, 0}, {1, 1, 1, 1, 1}),
       false},
      {"multi-level", make_input(45, {0, .1f, .15f, .25f, .3f, .5f}, {1, .5f, .1f}, {1, 1, 1}), false},
      {"N = 3", make_input(3, {0, .1f, .4f, .5f}, {1, 0}, {1, 1}), false},
      {"N = 4", make_input(4, {0, .1f, .4f, .5f}, {1, 0}, {1, 1}), false},
      {"N = 127", make_input(127, {0, .1f, .12f, .5f}, {1, 0}, {1, 1}), false},
      {"N = 128", make_input(128, {0, .1f, .12f, .5f}, {1, 0}, {1, 1}), false},
      {"N = 128, five bands",
       make_input(128, {0, .05f, .07f, .15f, .17f, .25f, .27f, .35f, .37f, .5f}, {0, 1, 0, 1, 0},
                  {1, 1, 1, 1, 1}),
       false},
      {"transformed odd", make_input(25, {.05f, .15f, .2f, .3f, .35f, .45f}, {0, 1, 0}, {1, 1, 1}), true},
      {"transformed even", make_input(24, {0, .15f, .2f, .45f}, {1, 0}, {1, 1}), true},
      {"transformed N = 64", make_input(64, {.02f, .1f, .15f, .3f, .35f, .48f}, {0, 1, 0}, {1, 1, 1}), true},
  };
}

TEST(Fir2Design, ConvergedDesignsAreEquiripple) {
  for (const auto& c : equiripple_cases()) {
    SCOPED_TRACE(c.name);
    const DesignResult r = dravon::design(c.input);
    ASSERT_EQ(r.status, DesignStatus::kConverged);
    EXPECT_EQ(r.transformed, c.transformed);
    const int32_t n = c.input.length;
    const auto h = dravon::full_response(r.half_response, n);
    const double delta = r.deviation;
    ASSERT_GT(delta, 0.0);
    float wmax = 0.0f;
    for (int32_t b = 0; b < c.input.bands; ++b)
      wmax = std::max(wmax, std::fabs(c.input.weights[static_cast<size_t>(b)]));
    // Single-precision rounding of the exchange and of the coefficients.
    const double tol = 2e-4 * delta + 1e-6 * wmax;

    double previous = 0.0;
    for (int32_t j = 0; j <= r.half; ++j) {
      const int32_t e = r.extremals[static_cast<size_t>(j)];
      ASSERT_GE(e, 1);
      ASSERT_LE(e, r.grid.size);
      const double err = grid_error(r, n, h, e - 1);
      EXPECT_NEAR(std::fabs(err), delta, tol) << "extremal " << j + 1;
      if (j > 0) {
        EXPECT_GT(e, r.extremals[static_cast<size_t>(j - 1)]);
        EXPECT_LT(err * previous, 0.0) << "no sign change at extremal " << j + 1;
      }
      previous = err;
    }
    double worst = 0.0;
    for (int32_t i = 0; i < r.grid.size; ++i) worst = std::max(worst, std::fabs(grid_error(r, n, h, i)));
    EXPECT_LE(worst, delta + tol);
  }
}

// N = 3 lowpass, passband 0..0.1 at 1, stopband 0.4..0.5 at 0: the best
// A(f) = a + b cos(2 pi f) is a = 1/2 by symmetry, with the errors at the
// passband edge and at f = 0 balanced: b = 1/(1 + cos(0.2 pi)), delta = b - 1/2.
TEST(Fir2Design, ThreeCoefficientsMatchTheClosedForm) {
  const DesignResult r = dravon::design(make_input(3, {0, .1f, .4f, .5f}, {1, 0}, {1, 1}));
  ASSERT_EQ(r.status, DesignStatus::kConverged);
  const double pi = 4.0 * std::atan(1.0);
  const double b = 1.0 / (1.0 + std::cos(0.2 * pi));
  EXPECT_EQ(r.half, 2);
  EXPECT_NEAR(r.half_response[0], b / 2.0, 2e-7);  // H(1) = alpha(2)/2
  EXPECT_NEAR(r.half_response[1], 0.5, 2e-7);      // H(2) = alpha(1)
  EXPECT_NEAR(r.deviation, b - 0.5, 1e-7);
}

TEST(Fir2Design, FullResponseMirrorsTheHalf) {
  std::array<float, dravon::kMaxHalf> half{};
  half[0] = 1.0f;
  half[1] = 2.0f;
  half[2] = 3.0f;
  const auto even = dravon::full_response(half, 4);
  EXPECT_EQ(std::vector<float>(even.begin(), even.begin() + 5), (std::vector<float>{1, 2, 2, 1, 0}));
  const auto odd = dravon::full_response(half, 5);
  EXPECT_EQ(std::vector<float>(odd.begin(), odd.begin() + 6), (std::vector<float>{1, 2, 3, 2, 1, 0}));
  const auto longest = dravon::full_response(half, 128);
  EXPECT_EQ(longest[127], 1.0f);
  EXPECT_EQ(longest[125], 3.0f);
}

TEST(Fir2Design, RecoveryModeFollowsTheGridEnds) {
  struct Case {
    DesignInput input;
    bool transformed;
  };
  const Case cases[] = {
      {make_input(21, {0, .2f, .3f, .5f}, {1, 0}, {1, 1}), false},
      {make_input(21, {.0099f, .2f, .3f, .4901f}, {1, 0}, {1, 1}), false},
      {make_input(21, {.01f, .2f, .3f, .5f}, {1, 0}, {1, 1}), true},
      {make_input(21, {0, .2f, .3f, .49f}, {1, 0}, {1, 1}), true},
      // r <= 3 is always direct, whatever the band edges.
      {make_input(5, {.1f, .2f, .3f, .4f}, {1, 0}, {1, 1}), false},
      {make_input(6, {.1f, .2f, .3f, .4f}, {1, 0}, {1, 1}), false},
      {make_input(7, {.1f, .2f, .3f, .4f}, {1, 0}, {1, 1}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "N=" << c.input.length << " edges " << c.input.edges[0] << ".." << c.input.edges[3]);
    const DesignResult r = dravon::design(c.input);
    ASSERT_TRUE(dravon::has_coefficients(r.status));
    EXPECT_EQ(r.transformed, c.transformed);
  }
}

TEST(Fir2Grid, SpacingAndStopEdges) {
  // N = 3: r = 2, spacing 1/64. Band 1 is an exact multiple of the spacing:
  // its point at 0.125 does not exceed the stop edge and stays; the next is
  // dropped. Band 2 (0.2 .. 0.23) is not: its last point is moved onto 0.23.
  const DesignResult r = dravon::design(make_input(3, {0, .125f, .2f, .23f}, {1, 0}, {1, 1}));
  const auto& f = r.grid.freq;
  ASSERT_EQ(r.grid.size, 9 + 2);
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(f[static_cast<size_t>(i)], static_cast<float>(i) / 64.0f);
  EXPECT_EQ(f[9], .2f);
  EXPECT_EQ(f[10], .23f);
  EXPECT_EQ(r.grid.desired[8], 1.0f);
  EXPECT_EQ(r.grid.desired[9], 0.0f);

  // N = 128: spacing 0.5/1024.
  const DesignResult longest = dravon::design(make_input(128, {0, .1f, .12f, .5f}, {1, 0}, {1, 1}));
  EXPECT_EQ(longest.grid.freq[1], 0.5f / 1024.0f);
}

TEST(Fir2Grid, BandNarrowerThanTheSpacingGetsOnePointAtItsStop) {
  // N = 21: r = 11, spacing 0.5/176 = 0.00284.
  const DesignResult r =
      dravon::design(make_input(21, {0, .2f, .3f, .301f, .35f, .5f}, {1, 0, 1}, {1, 1, 1}));
  ASSERT_TRUE(dravon::has_coefficients(r.status));
  const auto begin = r.grid.freq.begin();
  const auto end = begin + r.grid.size;
  const auto at = std::find(begin, end, .301f);
  ASSERT_NE(at, end);
  EXPECT_EQ(*(at - 1), .2f);   // band 1's stop point
  EXPECT_EQ(*(at + 1), .35f);  // band 3's start point
  EXPECT_EQ(r.grid.desired[static_cast<size_t>(at - begin)], 0.0f);
}

TEST(Fir2Grid, EvenLengthDropsThePointAtHalfTheSamplingRate) {
  // N = 4: spacing 1/64; band 2 runs 0.25 .. 0.5 in exact steps, and its
  // last point 0.5 (above 0.5 - 1/64) is dropped before the cos(pi f) scaling.
  const DesignResult r = dravon::design(make_input(4, {0, .1f, .25f, .5f}, {1, 0}, {1, 1}));
  ASSERT_EQ(r.status, DesignStatus::kConverged);
  const int32_t n = r.grid.size;
  EXPECT_EQ(r.grid.freq[static_cast<size_t>(n - 1)], 31.0f / 64.0f);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_TRUE(std::isfinite(r.grid.desired[static_cast<size_t>(i)]));
    EXPECT_GT(r.grid.weight[static_cast<size_t>(i)], 0.0f);
  }
  // The same band for odd N keeps 0.5.
  const DesignResult odd = dravon::design(make_input(5, {0, .1f, .25f, .5f}, {1, 0}, {1, 1}));
  EXPECT_EQ(odd.grid.freq[static_cast<size_t>(odd.grid.size - 1)], 0.5f);
}

TEST(Fir2Design, RefusesWhatItCannotDesign) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::string name;
    DesignInput input;
    DesignStatus status;
  };
  DesignInput no_bands = make_input(21, {0, .5f}, {1}, {1});
  no_bands.bands = 0;
  DesignInput six_bands = make_input(21, {0, .5f}, {1}, {1});
  six_bands.bands = 6;
  DesignInput no_density = make_input(21, {0, .2f, .3f, .5f}, {1, 0}, {1, 1});
  no_density.density = 0;
  const Case cases[] = {
      {"N = 2", make_input(2, {0, .2f, .3f, .5f}, {1, 0}, {1, 1}), DesignStatus::kBadLength},
      {"N = 129", make_input(129, {0, .2f, .3f, .5f}, {1, 0}, {1, 1}), DesignStatus::kBadLength},
      {"no bands", no_bands, DesignStatus::kBadBandCount},
      {"six bands", six_bands, DesignStatus::kBadBandCount},
      {"density 0", no_density, DesignStatus::kBadDensity},
      {"edge above 0.5", make_input(21, {0, .2f, .3f, .6f}, {1, 0}, {1, 1}), DesignStatus::kBadBandEdges},
      {"negative edge", make_input(21, {-.1f, .2f, .3f, .5f}, {1, 0}, {1, 1}), DesignStatus::kBadBandEdges},
      {"reversed band", make_input(21, {0, .2f, .4f, .3f}, {1, 0}, {1, 1}), DesignStatus::kBadBandEdges},
      {"overlapping bands", make_input(21, {0, .3f, .2f, .5f}, {1, 0}, {1, 1}), DesignStatus::kBadBandEdges},
      {"band starting at the previous stop", make_input(21, {0, .25f, .25f, .5f}, {1, 0}, {1, 1}),
       DesignStatus::kBadBandEdges},
      {"edge not a number", make_input(21, {0, nan, .3f, .5f}, {1, 0}, {1, 1}), DesignStatus::kBadBandEdges},
      {"zero weight", make_input(21, {0, .2f, .3f, .5f}, {1, 0}, {1, 0}), DesignStatus::kBadBandValues},
      {"amplitude not a number", make_input(21, {0, .2f, .3f, .5f}, {nan, 0}, {1, 1}),
       DesignStatus::kBadBandValues},
      {"grid shorter than the extremals", make_input(128, {0, .001f, .4f, .401f}, {1, 0}, {1, 1}),
       DesignStatus::kGridTooShort},
      {"frequencies with one abscissa", make_input(21, {0, 0, 1e-12f, .5f}, {1, 0}, {1, 1}),
       DesignStatus::kCoincidentAbscissae},
      {"huge amplitude, odd N", make_input(31, {0, .2f, .25f, .5f}, {3e38f, 0}, {1, 1}),
       DesignStatus::kOverflow},
      {"huge amplitude, even N", make_input(32, {0, .2f, .25f, .5f}, {3e38f, 0}, {1, 1}),
       DesignStatus::kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DesignResult r = dravon::design(c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_FALSE(dravon::has_coefficients(r.status));
    for (float h : r.half_response) EXPECT_EQ(h, 0.0f);
    // The layout check alone agrees wherever the layout is the reason.
    if (c.status == DesignStatus::kBadBandEdges || c.status == DesignStatus::kGridTooShort ||
        c.status == DesignStatus::kCoincidentAbscissae || c.status == DesignStatus::kBadLength) {
      EXPECT_EQ(dravon::layout_refusal(c.input.length, c.input.bands, c.input.density, c.input.edges),
                c.status);
    }
  }
  EXPECT_EQ(dravon::layout_refusal(21, 2, 16, make_input(21, {0, .2f, .3f, .5f}, {}, {}).edges),
            std::nullopt);
}

// Designs that do not converge still deliver finite coefficients: the
// deviation that stops growing (the failure report case) and the pass limit.
TEST(Fir2Design, UnconvergedExitsStillGiveCoefficients) {
  struct Case {
    std::string name;
    DesignInput input;
    DesignStatus status;
    int32_t passes;
  };
  const Case cases[] = {
      {"deviation not grown", make_input(29, {.11f, .18f, .23f, .26f, .41f, .5f}, {0, 0, 1}, {4, 7, 8}),
       DesignStatus::kDeviationNotGrown, 8},
      {"pass limit", make_input(54, {.03f, .27f, .32f, .47f}, {0, 1}, {4, 10}), DesignStatus::kPassLimit,
       dravon::kMaxPasses + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DesignResult r = dravon::design(c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.passes, c.passes);
    ASSERT_TRUE(dravon::has_coefficients(r.status));
    for (int32_t j = 0; j < r.half; ++j) EXPECT_TRUE(std::isfinite(r.half_response[static_cast<size_t>(j)]));
  }
}

}  // namespace

// A bound on the deviation changes nothing until a pass's deviation exceeds
// it: with an infinite bound, or the final deviation itself, the design is
// the ordinary one to the bit; just below the final deviation the design
// is given up at the last pass, which the deviation grows to.
TEST(Fir2DesignWithin, ChangesNothingUntilAPassExceedsTheBound) {
  auto same = [](const DesignResult& a, const DesignResult& b) {
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.passes, b.passes);
    EXPECT_EQ(a.deviation, b.deviation);
    EXPECT_EQ(a.extremals, b.extremals);
    EXPECT_EQ(a.half_response, b.half_response);
  };
  std::vector<DesignInput> inputs;
  for (const auto& c : equiripple_cases()) inputs.push_back(c.input);
  inputs.push_back(make_input(29, {.11f, .18f, .23f, .26f, .41f, .5f}, {0, 0, 1}, {4, 7, 8}));  // not grown
  inputs.push_back(make_input(54, {.03f, .27f, .32f, .47f}, {0, 1}, {4, 10}));                  // pass limit
  for (const DesignInput& input : inputs) {
    SCOPED_TRACE("N = " + std::to_string(input.length) + ", " + std::to_string(input.bands) + " bands");
    const DesignResult plain = dravon::design(input);
    same(dravon::design_within(input, std::numeric_limits<double>::infinity()), plain);
    if (plain.status != DesignStatus::kConverged) continue;
    same(dravon::design_within(input, plain.deviation), plain);
    const DesignResult given_up = dravon::design_within(input, std::nextafter(plain.deviation, 0.0));
    EXPECT_EQ(given_up.status, DesignStatus::kBeyondBound);
    EXPECT_FALSE(dravon::has_coefficients(given_up.status));
    EXPECT_EQ(given_up.passes, plain.passes);
    EXPECT_EQ(given_up.deviation, plain.deviation);
  }
}
