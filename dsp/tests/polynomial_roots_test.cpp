// The roots of real polynomials: simple, multiple and at the origin, and
// the 40 roots of a linear-phase filter's polynomial.
#include "dsp/polynomial_roots.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace dsp {
namespace {

constexpr double kPi = std::numbers::pi;

// Each expected root matched to the nearest found one, within `tolerance`.
void expect_roots(const std::vector<double>& c, std::vector<std::complex<double>> expected, double tolerance,
                  const std::string& what) {
  std::vector<std::complex<double>> found = dsp::polynomial_roots(c);
  ASSERT_EQ(found.size(), expected.size()) << what;
  for (const auto& e : expected) {
    auto nearest = std::min_element(found.begin(), found.end(),
                                    [&](auto a, auto b) { return std::abs(a - e) < std::abs(b - e); });
    EXPECT_LE(std::abs(*nearest - e), tolerance) << what << ": " << e.real() << " " << e.imag();
    found.erase(nearest);
  }
}

std::vector<double> from_roots(const std::vector<std::complex<double>>& roots) {
  std::vector<std::complex<double>> p{1.0};
  for (const auto& r : roots) {
    p.push_back(0.0);
    for (std::size_t k = p.size() - 1; k > 0; --k) p[k] -= r * p[k - 1];
  }
  std::vector<double> c;
  for (const auto& v : p) c.push_back(v.real());
  return c;
}

TEST(PolynomialRoots, RealPolynomialsOfAnyDegree) {
  using C = std::complex<double>;
  expect_roots({1, -6, 11, -6}, {1, 2, 3}, 1e-12, "1, 2, 3");
  expect_roots({1, 0, 0, 0, -1}, {1, -1, C(0, 1), C(0, -1)}, 1e-12, "fourth roots of unity");
  expect_roots({0, 1, -3, 2}, {1, 2}, 1e-12, "a leading zero");
  expect_roots({2, -2, 0, 0}, {1, 0, 0}, 1e-12, "trailing zeros");
  expect_roots({1, 3, 3, 1}, {-1, -1, -1}, 1e-4, "a triple root");
  // 40 roots of a linear-phase filter: pairs r e^(+-jt) with their
  // reciprocals, and the unit circle.
  std::vector<C> roots;
  for (int k = 1; k <= 5; ++k) {
    const C z = std::polar(0.7 + 0.04 * k, 0.5 * k);
    for (const C r : {z, std::conj(z), 1.0 / z, std::conj(1.0 / z)}) roots.push_back(r);
  }
  for (int k = 1; k <= 10; ++k) {
    const C z = std::polar(1.0, 0.3 * k);
    roots.push_back(z);
    roots.push_back(std::conj(z));
  }
  expect_roots(from_roots(roots), roots, 1e-9, "degree 40");
}

// The zeros of long FIR filters crowd about the unit circle, where their
// steps wander at a level set by their conditioning: the iteration stops
// there (it once ran all its passes at these lengths, seconds each), and
// the roots rebuild the filter's response.
TEST(PolynomialRoots, TheZerosOfLongFirFiltersRebuildTheirResponse) {
  for (const int length : {901, 1010, 1024}) {
    // A Hann-windowed lowpass at a fifth of the sampling frequency.
    std::vector<double> h(static_cast<std::size_t>(length));
    const double centre = 0.5 * (length - 1);
    for (int n = 0; n < length; ++n) {
      const double t = n - centre;
      const double ideal = t == 0.0 ? 0.4 : std::sin(0.4 * kPi * t) / (kPi * t);
      h[static_cast<std::size_t>(n)] = ideal * (0.5 - 0.5 * std::cos(2.0 * kPi * (n + 1) / (length + 1)));
    }
    const std::vector<std::complex<double>> roots = polynomial_roots(h);
    ASSERT_EQ(roots.size(), static_cast<std::size_t>(length - 1));
    // |H| from the roots, h(0) prod |e^(j w) - r|, against the taps'.
    for (const double f : {0.05, 0.15, 0.3, 0.45}) {
      const std::complex<double> z = std::polar(1.0, 2.0 * kPi * f);
      double log_from_roots = std::log(std::fabs(h[0]));
      for (const auto& r : roots) log_from_roots += std::log(std::abs(z - r));
      std::complex<double> sum = 0.0;
      for (int n = 0; n < length; ++n) sum += h[static_cast<std::size_t>(n)] * std::pow(z, -n);
      EXPECT_NEAR(log_from_roots / std::log(10.0), std::log10(std::abs(sum)), 1e-7) << length << " at " << f;
    }
  }
}

}  // namespace
}  // namespace dsp
