#include "zeros/cpoly_bounds.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "zeros/cpoly.hpp"

namespace zeros::detail {

double scale_factor(std::span<const double> moduli, const ArithConstants& c) {
  const double hi = std::sqrt(c.infin);
  const double lo = c.smalno / c.eta;
  // min is the smallest non-zero modulus itself, which may exceed infin
  // (coefficients of about 1e200 are finite in double precision).
  double max = 0.0;
  double min = std::numeric_limits<double>::max();
  for (const double x : moduli) {
    if (x > max) max = x;
    if (x != 0.0 && x < min) min = x;
  }
  if (min >= lo && max <= hi) return 1.0;

  const double x = lo / min;
  double sc = 0.0;
  if (x <= 1.0) {
    // Only large moduli: bring the geometric mean of the extremes to 1.
    sc = 1.0 / (std::sqrt(max) * std::sqrt(min));
  } else {
    // Small moduli: scale up by lo/min, but only when the largest modulus
    // would otherwise exceed infin/sc (the rule as the method states it).
    sc = x;
    if (c.infin / sc > max) sc = 1.0;
  }
  // Round the exponent to the nearest integer (truncated toward zero after
  // adding one half) so that the scaling is exact.
  const auto l = static_cast<int32_t>(std::log(sc) / std::log(c.base) + 0.5);
  return std::pow(c.base, l);
}

double cauchy_lower_bound(std::span<const double> moduli) {
  const std::size_t nn = moduli.size();  // number of coefficients
  const std::size_t n = nn - 1;          // degree
  // pt(0..n) = m_1 .. m_n, -m_{n+1}; q holds the Horner partial sums.
  std::array<double, kMaxDegree + 1> pt{};
  std::array<double, kMaxDegree + 1> q{};
  for (std::size_t i = 0; i < nn; ++i) pt[i] = moduli[i];
  pt[n] = -pt[n];

  // Upper estimate: the geometric mean of the zeros' moduli, or the Newton
  // step from the origin when that is smaller.
  double x = std::exp((std::log(-pt[n]) - std::log(pt[0])) / static_cast<double>(n));
  if (pt[n - 1] != 0.0) {
    const double xm = -pt[n] / pt[n - 1];
    if (xm < x) x = xm;
  }

  // Chop the interval (0, x) by tenths until the Cauchy polynomial is no
  // longer positive; x stays at the last positive point.
  for (;;) {
    const double xm = x * 0.1;
    double f = pt[0];
    for (std::size_t i = 1; i < nn; ++i) f = f * xm + pt[i];
    if (f <= 0.0) break;
    x = xm;
  }

  // Newton's iteration from the right of the zero: the Cauchy polynomial is
  // increasing and convex for x > 0, so the iterates decrease monotonically.
  double dx = x;
  while (std::fabs(dx / x) > 0.005) {
    q[0] = pt[0];
    for (std::size_t i = 1; i < nn; ++i) q[i] = q[i - 1] * x + pt[i];
    const double f = q[n];
    double df = q[0];
    for (std::size_t i = 1; i < n; ++i) df = df * x + q[i];
    dx = f / df;
    x = x - dx;
  }
  return x;
}

double horner_error_bound(std::span<const double> qr, std::span<const double> qi, double ms, double mp,
                          double are, double mre) {
  // Running error bound of the recurrence q_i = q_{i-1} s + p_i (Adams):
  // e_0 = |q_0| mre/(are+mre), e_i = e_{i-1} |s| + |q_i| for i = 1..n, and
  // the bound e_n (are+mre) - |P(s)| mre. Each partial sum enters once.
  double e = cmod(qr[0], qi[0]) * mre / (are + mre);
  for (std::size_t i = 1; i < qr.size(); ++i) e = e * ms + cmod(qr[i], qi[i]);
  return e * (are + mre) - mp * mre;
}

}  // namespace zeros::detail
