// The roots of real polynomials: simple, multiple and at the origin, the
// 40 roots of a linear-phase filter's polynomial, and the zeros of long FIR
// filters, in time and to the rounding of their values.
#include "dsp/polynomial_roots.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/tests/equiripple_401_taps.hpp"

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

// The Dolph-Chebyshev window of `length` taps, sidelobes `attenuation` dB
// down: the inverse DFT of H(theta) = e^(-j theta M/2) T_M(x0 cos(theta/2)),
// M = length - 1, whose zeros are known in closed form (below).
std::vector<double> chebyshev_window(int length, double attenuation) {
  const int order = length - 1;
  const double x0 = std::cosh(std::acosh(std::pow(10.0, attenuation / 20.0)) / order);
  const auto chebyshev = [&](double x) {
    const double sign = x < 0.0 && order % 2 == 1 ? -1.0 : 1.0;
    const double a = std::fabs(x);
    return sign * (a <= 1.0 ? std::cos(order * std::acos(a)) : std::cosh(order * std::acosh(a)));
  };
  std::vector<double> w(static_cast<std::size_t>(length));
  for (int n = 0; n < length; ++n) {
    double sum = 0.0;
    for (int k = 0; k < length; ++k) {
      sum +=
          chebyshev(x0 * std::cos(kPi * k / length)) * std::cos(2.0 * kPi * k * (n - 0.5 * order) / length);
    }
    w[static_cast<std::size_t>(n)] = sum / length;
  }
  return w;
}

// Its zeros: x0 cos(theta/2) = cos((2i - 1) pi / 2M), i = 1 .. M, all on
// the unit circle.
std::vector<std::complex<double>> chebyshev_window_zeros(int length, double attenuation) {
  const int order = length - 1;
  const double x0 = std::cosh(std::acosh(std::pow(10.0, attenuation / 20.0)) / order);
  std::vector<std::complex<double>> zeros;
  for (int i = 1; i <= order; ++i) {
    zeros.push_back(std::polar(1.0, 2.0 * std::acos(std::cos((2 * i - 1) * kPi / (2.0 * order)) / x0)));
  }
  return zeros;
}

// |p(x)| against the rounding bound of its evaluation, u sum |c_k| |x|^k
// (on the reversed polynomial beyond the unit circle): the backward error
// of each root, in units of the coefficients' own rounding.
double worst_backward_error(const std::vector<double>& c, const std::vector<std::complex<double>>& roots) {
  double worst = 0.0;
  for (const auto& r : roots) {
    if (r == 0.0) continue;
    const bool outside = std::abs(r) > 1.0;
    const std::complex<double> x = outside ? 1.0 / r : r;
    std::complex<double> p = 0.0;
    double bound = 0.0;
    for (std::size_t k = 0; k < c.size(); ++k) {
      const double a = outside ? c[c.size() - 1 - k] : c[k];
      p = p * x + a;
      bound = bound * std::abs(x) + std::fabs(a);
    }
    worst = std::max(worst, std::abs(p) / (bound * 1.1102230246251565e-16));
  }
  return worst;
}

// Long FIR filters of either parity: an equiripple lowpass whose stopband
// zeros wandered for all 500 passes (a fifth of a second then, milliseconds
// now) and Chebyshev windows with every zero on the unit circle. Each root
// has a backward error of a few roundings, and the windows' zeros lie
// where the closed form puts them. The time bound catches a run of all
// the passes at 1,024 taps (seconds in an optimised build, far more under
// the sanitizers, where a case now takes about 0.6 s).
TEST(PolynomialRoots, LongFirFiltersInTimeAndToTheirRounding) {
  struct Case {
    std::string name;
    std::vector<double> taps;
    std::vector<std::complex<double>> zeros;  // empty: not known in closed form
    double zero_tolerance;
  };
  std::vector<double> equiripple(test::kEquiripple401FirstHalf.begin(), test::kEquiripple401FirstHalf.end());
  for (std::size_t k = 200; k-- > 0;) equiripple.push_back(test::kEquiripple401FirstHalf[k]);
  std::vector<Case> cases{{"equiripple, 401 taps", equiripple, {}, 0.0}};
  for (const auto& [length, attenuation] : {std::pair{901, 100.0}, {1024, 140.0}}) {
    cases.push_back({"Chebyshev window, " + std::to_string(length) + " taps",
                     chebyshev_window(length, attenuation), chebyshev_window_zeros(length, attenuation),
                     2e-8});
  }
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::complex<double>> roots = polynomial_roots(c.taps);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.name;
    // Leading zero taps lower the degree; trailing ones are roots at 0.
    const auto leading = std::find_if(c.taps.begin(), c.taps.end(), [](double h) { return h != 0.0; });
    ASSERT_EQ(roots.size(), static_cast<std::size_t>(c.taps.end() - leading) - 1) << c.name;
    EXPECT_LE(worst_backward_error(c.taps, roots), 8.0) << c.name;
    if (!c.zeros.empty()) expect_roots(c.taps, c.zeros, c.zero_tolerance, c.name);
  }
}

}  // namespace
}  // namespace dsp
