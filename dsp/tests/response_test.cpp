// Pointwise responses about z = +-1: the compensated evaluation keeps its
// relative digits where Horner's rule at the rounded point keeps none.
#include "dsp/response.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace dsp {
namespace {

using cplx = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// (1 - w)^n and (1 + w)^n with w = e^(-j theta) are, without cancellation,
// e^(-j n theta/2) (2j sin(theta/2))^n and e^(-j n theta/2) (2 cos(theta/2))^n.
// At theta = 1e-3 from +-1 a fourth power cancels 12 digits and an eighth
// 24: Horner's rule leaves three digits and none; the compensated sum
// keeps to its bound, u |p| + 4 n^2 u^2 sum |c|.
TEST(Response, KeepsItsDigitsBesideZerosAtPlusAndMinusOne) {
  struct Row {
    const char* what;
    std::vector<double> c;
    double theta;
    cplx exact;
  };
  const auto power = [](cplx v, int n) {
    cplx p = 1.0;
    for (int i = 0; i < n; ++i) p *= v;
    return p;
  };
  const auto minus_one_zeros = [&](int n, double t) {
    return std::polar(1.0, -n * t / 2.0) * power(2.0 * std::cos(t / 2.0), n);
  };
  const auto one_zeros = [&](int n, double t) {
    return std::polar(1.0, -n * t / 2.0) * power(cplx(0.0, 2.0 * std::sin(t / 2.0)), n);
  };
  const double t = 1e-3;
  const Row rows[] = {
      {"four zeros at 1", {1, -4, 6, -4, 1}, t, one_zeros(4, t)},
      {"eight zeros at 1", {1, -8, 28, -56, 70, -56, 28, -8, 1}, t, one_zeros(8, t)},
      {"four zeros at -1", {1, 4, 6, 4, 1}, kPi - t, minus_one_zeros(4, kPi - t)},
      {"one zero at 1, at the other end", {1, -1}, kPi, cplx(2.0, 0.0)},
      {"a constant", {3}, 0.7, cplx(3.0, 0.0)},
  };
  for (const Row& r : rows) {
    const cplx got = polynomial_at(r.c, r.theta);
    constexpr double u = 0x1p-53;
    const double n = static_cast<double>(r.c.size() - 1);
    double size = 0.0;
    for (const double v : r.c) size += std::abs(v);
    EXPECT_LE(std::abs(got - r.exact), 4.0 * u * std::abs(r.exact) + 4.0 * n * n * u * u * size) << r.what;
  }
  // Away from +-1 nothing cancels: the plain sum agrees to rounding.
  const std::vector<double> taps = {0.5, 0.25, -1, 3, -0.125};
  for (const double theta : {0.3, 1.0, 2.0, 3.0}) {
    cplx sum = 0.0;
    for (std::size_t k = 0; k < taps.size(); ++k) sum += taps[k] * std::polar(1.0, -theta * k);
    EXPECT_LE(std::abs(fir_response(taps, theta) - sum), 1e-15 * 5.0) << theta;
  }
}

// A pole pair 2^-20 inside the circle at an angle of 1.4e-3, over a double
// zero at z = -1, from exact coefficients: near the pole the denominator
// is 3e-9, where Horner's rule is off by 1e-7 of it. The reference forms
// each distance to a pole from its offsets to z = 1, without cancellation.
TEST(Response, CascadeOfSectionsNearTheirPoles) {
  const double a1 = -2.0 + 0x1p-18, a2 = 1.0 - 0x1p-19;
  const Biquad s{{1.0, 2.0, 1.0}, {1.0, a1, a2}};
  const double pole_re_less_one = -0x1p-19, pole_im = std::sqrt(0x1p-17 - 0x1p-36) / 2.0;
  const double angle = std::atan2(pole_im, 1.0 - 0x1p-19);
  for (const double theta : {angle, 1.001 * angle, 0.5 * angle, 0.0}) {
    const double re = -2.0 * std::sin(theta / 2.0) * std::sin(theta / 2.0) - pole_re_less_one;
    const double distances =
        std::hypot(re, std::sin(theta) - pole_im) * std::hypot(re, std::sin(theta) + pole_im);
    const double exact = std::norm(std::polar(1.0, theta) + 1.0) / distances;
    const Biquad sections[] = {s};
    EXPECT_NEAR(std::abs(cascade_response(sections, theta)) / exact, 1.0, 1e-11) << theta;
  }
}

}  // namespace
}  // namespace dsp
