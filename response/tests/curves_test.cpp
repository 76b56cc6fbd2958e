// MAX and the three response curves, on hand-made bins and on the
// transforms of small known filters.
#include "response/curves.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "response/dspfft.hpp"
#include "response/plot_stage.hpp"

namespace {

using response::kPlotPoints;

TEST(Max, StrictlyGreaterWinsAndShortCountsGiveTheFirst) {
  struct Case {
    std::vector<float> a;
    int32_t n;
    float want;
  };
  const std::vector<Case> cases = {
      {{1, 5, 2}, 3, 5}, {{-3, -1, -2}, 3, -1}, {{1, 5, 2}, 1, 1},
      {{1, 5, 2}, 0, 1}, {{1, 5, 2}, -4, 1},    {{2, 3, 9}, 2, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(response::max(c.a, c.n), c.want);
  // Ties keep the earlier value: visible with the two zeros.
  EXPECT_FALSE(std::signbit(response::max(std::vector<float>{0.0f, -0.0f}, 2)));
  EXPECT_TRUE(std::signbit(response::max(std::vector<float>{-0.0f, 0.0f}, 2)));
}

TEST(LinearCurve, NormalisesToThePeakAndAllZeroStaysZero) {
  std::vector<float> p = {4.0f, 2.0f, 1.0f, 0.0f};
  response::linear_curve(p, 4.0f);
  EXPECT_EQ(p, (std::vector<float>{1.0f, 0.5f, 0.25f, 0.0f}));

  std::vector<float> zero(5, 0.0f);
  response::linear_curve(zero, 0.0f);
  for (float v : zero) EXPECT_EQ(v, 0.0f);
}

TEST(LevelCurve, DecibelsWithTheFloorAtMinus70) {
  struct Case {
    float lin, want, tol;
  };
  const std::vector<Case> cases = {
      {1.0f, 0.0f, 0.0f},     {0.0f, -70.0f, 0.0f},    {1e-7f, -70.0f, 0.0f},     {5e-8f, -70.0f, 0.0f},
      {1e-2f, -20.0f, 1e-5f}, {0.5f, -3.0103f, 1e-4f}, {2e-7f, -66.9897f, 1e-4f},
  };
  for (const Case& c : cases) {
    std::vector<float> v = {c.lin};
    response::level_curve(v);
    EXPECT_NEAR(v[0], c.want, c.tol) << "lin=" << c.lin;
  }
}

TEST(Phase, PrincipalValueWithClampAndZeroRealPart) {
  const float clamp = static_cast<float>(std::atan(20000.0) * 57.2957802);  // 89.99714
  struct Case {
    float re, im, want;
  };
  const std::vector<Case> cases = {
      {1.0f, 1.0f, 45.0f},
      {2.0f, -2.0f, -45.0f},
      {-1.0f, 1.0f, -45.0f},  // quadrant ignored: 135 degrees shows as -45
      {-1.0f, -1.0f, 45.0f},
      {0.0f, 1.0f, clamp},
      {0.0f, -1.0f, -clamp},
      {1e-30f, 1e30f, clamp},
      {0.0f, 1e-8f, 89.994270f},  // 1e-8 / 1e-12 = 1e4, below the clamp
      {1.0f, std::tan(0.5f), 28.647890f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(response::phase_degrees(c.re, c.im), c.want, 2e-5f) << c.re << "," << c.im;
  }
  EXPECT_NEAR(clamp, 89.99714f, 1e-5f);
  // A zero ratio takes the R <= 0 branch: negative zero.
  for (float re : {1.0f, -1.0f, 0.0f}) {
    const float phi = response::phase_degrees(re, 0.0f);
    EXPECT_EQ(phi, 0.0f);
    EXPECT_TRUE(std::signbit(phi)) << re;
  }
}

// The transform of one design, as the stage samples it.
struct Response {
  response::TransformArray re{}, im{};
};
Response transform(const std::vector<float>& h) {
  Response r;
  for (size_t i = 0; i < h.size(); ++i) r.re[i] = h[i];
  EXPECT_TRUE(response::fft(0, response::kTransformLength, r.re, r.im));
  return r;
}

TEST(Curves, SingleCoefficientIsFlat) {
  Response r = transform({1.0f});
  std::array<float, kPlotPoints> p{}, phase{};
  response::squared_magnitude(r.re, r.im, p);
  response::phase_curve(std::span<const float>(r.re).first(kPlotPoints),
                        std::span<const float>(r.im).first(kPlotPoints), phase);
  response::linear_curve(p, response::max(p, kPlotPoints));
  for (int32_t i = 0; i < kPlotPoints; ++i) {
    ASSERT_EQ(p[i], 1.0f) << i;
    ASSERT_EQ(phase[i], 0.0f) << i;
  }
  response::level_curve(p);
  for (float v : p) ASSERT_EQ(v, 0.0f);
}

// h = (1/4, 1/2, 1/4): H(f) = e^{-i 2 pi f} cos^2(pi f), so the linear
// curve is cos^4(pi f), the level reaches the floor at Nyquist and the
// phase falls 360/1024 degrees per point, folded into (-90, 90).
TEST(Curves, SymmetricThreeTapFilter) {
  Response r = transform({0.25f, 0.5f, 0.25f});
  std::array<float, kPlotPoints> p{}, phase{};
  response::squared_magnitude(r.re, r.im, p);
  response::phase_curve(std::span<const float>(r.re).first(kPlotPoints),
                        std::span<const float>(r.im).first(kPlotPoints), phase);
  response::linear_curve(p, response::max(p, kPlotPoints));
  for (int32_t i = 0; i < kPlotPoints; ++i) {
    const double f = i / 1024.0;
    ASSERT_NEAR(p[i], std::pow(std::cos(M_PI * f), 4), 1e-6) << i;
  }
  EXPECT_EQ(phase[0], 0.0f);
  EXPECT_TRUE(std::signbit(phase[0]));
  for (int32_t i = 1; i < 480; ++i) {
    double want = std::fmod(-i * 360.0 / 1024.0, 180.0);  // in (-180, 0]
    if (want <= -90.0) want += 180.0;
    if (std::fabs(std::fabs(want) - 90.0) < 0.5) continue;  // fold point: re ~ 0
    ASSERT_NEAR(phase[i], want, 1e-3) << i;
  }
  response::level_curve(p);
  EXPECT_EQ(p[0], 0.0f);
  EXPECT_EQ(p[kPlotPoints - 1], -70.0f);  // the zero at half the sampling frequency
  for (float v : p) ASSERT_GE(v, -70.0f);
}

TEST(Curves, ExactZeroBinGivesTheFloor) {
  // Bins chosen by hand: the middle one is an exact zero of the response.
  const std::vector<float> re = {2.0f, 0.0f, 1.0f}, im = {0.0f, 0.0f, 1.0f};
  std::vector<float> p(3);
  response::squared_magnitude(re, im, p);
  response::linear_curve(p, response::max(p, 3));
  EXPECT_EQ(p, (std::vector<float>{1.0f, 0.0f, 0.5f}));
  response::level_curve(p);
  EXPECT_EQ(p[1], -70.0f);
  EXPECT_NEAR(p[2], -3.0103f, 1e-4f);
}

TEST(Curves, OverflowedPeakStaysFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> p = {inf, 1.0f, inf};
  response::linear_curve(p, inf);
  EXPECT_EQ(p, (std::vector<float>{1.0f, 0.0f, 1.0f}));
}

}  // namespace
