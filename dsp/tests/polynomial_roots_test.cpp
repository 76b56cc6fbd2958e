// The roots of real polynomials: simple, multiple and at the origin, and
// the 40 roots of a linear-phase filter's polynomial.
#include "dsp/polynomial_roots.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <string>
#include <vector>

namespace dsp {
namespace {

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

}  // namespace
}  // namespace dsp
