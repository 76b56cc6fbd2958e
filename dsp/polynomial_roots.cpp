#include "dsp/polynomial_roots.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "dsp/quadratic.hpp"

namespace dsp {

using cplx = std::complex<double>;

namespace {

// p(x) / p'(x) for p with coefficients c[0] (of x^n) .. c[n], n >= 1.
cplx newton_step(std::span<const double> c, cplx x) {
  const std::size_t n = c.size() - 1;
  if (std::abs(x) <= 1.0) {
    cplx p = c[0];
    cplx d = 0.0;
    for (std::size_t k = 1; k <= n; ++k) {
      d = d * x + p;
      p = p * x + c[k];
    }
    return p / d;
  }
  // p(x) = x^n q(w) with w = 1/x and q the reversed polynomial:
  // p / p' = x q(w) / (n q(w) - w q'(w)).
  const cplx w = 1.0 / x;
  cplx q = c[n];
  cplx dq = 0.0;
  for (std::size_t k = n; k-- > 0;) {
    dq = dq * w + q;
    q = q * w + c[k];
  }
  return x * q / (static_cast<double>(n) * q - w * dq);
}

// 1/d written out: the library's complex division guards against
// infinities and scales at every call, most of the iteration's time. The
// plain quotient is exact to rounding while |d|^2 stays within double's
// normal range; elsewhere the library's is used.
cplx reciprocal(cplx d) {
  const double s = d.real() * d.real() + d.imag() * d.imag();
  if (s > 1e-300 && s < 1e300) return {d.real() / s, -d.imag() / s};
  return 1.0 / d;
}

}  // namespace

std::vector<cplx> polynomial_roots(std::span<const double> coefficients) {
  std::size_t first = 0;
  while (first < coefficients.size() && coefficients[first] == 0.0) ++first;
  std::size_t end = coefficients.size();
  std::vector<cplx> roots;
  while (end > first + 1 && coefficients[end - 1] == 0.0) {
    --end;
    roots.emplace_back(0.0, 0.0);
  }
  if (end <= first + 1) return roots;
  double m = 0.0;
  for (std::size_t k = first; k < end; ++k) m = std::max(m, std::fabs(coefficients[k]));
  std::vector<double> c;
  for (std::size_t k = first; k < end; ++k) c.push_back(coefficients[k] / m);
  const std::size_t n = c.size() - 1;
  if (n <= 2) {
    for (const cplx& r : quadratic_roots(n == 2 ? c[0] : 0.0, c[n - 1], c[n])) roots.push_back(r);
    return roots;
  }
  // Start on a circle of the roots' geometric mean modulus, at angles that
  // avoid the real axis's symmetry.
  const double radius = std::pow(std::fabs(c[n] / c[0]), 1.0 / static_cast<double>(n));
  std::vector<cplx> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] =
        std::polar(radius > 0.0 && std::isfinite(radius) ? radius : 1.0,
                   2.0 * std::numbers::pi * (static_cast<double>(i) + 0.25) / static_cast<double>(n) + 0.4);
  }
  // A root stops when its step falls to 1e-15 of it, or when its steps,
  // already below 1e-8 of it, stop shrinking (by half at least from one
  // pass to the next, where the iteration converges cubically): clustered
  // roots (the zeros of a long FIR filter crowd about the unit circle)
  // wander at a level set by their conditioning, never at 1e-15, and once
  // ran every pass.
  std::vector<bool> done(n, false);
  std::vector<double> last_step(n, std::numeric_limits<double>::infinity());
  for (int32_t iteration = 0; iteration < 500; ++iteration) {
    bool moving = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (done[i]) continue;
      const cplx ratio = newton_step(c, x[i]);
      double rr = 0.0, ri = 0.0;
      for (std::size_t j = 0; j < n; ++j) {
        if (j == i) continue;
        const cplx inv = reciprocal(x[i] - x[j]);
        rr += inv.real();
        ri += inv.imag();
      }
      // ratio / (1 - ratio * repulsion), the division written out too.
      const cplx denominator = 1.0 - ratio * cplx(rr, ri);
      const cplx step = ratio * reciprocal(denominator);
      if (!std::isfinite(step.real()) || !std::isfinite(step.imag())) {
        done[i] = true;
        continue;
      }
      x[i] -= step;
      const double size = std::abs(step);
      const double scale = std::max(std::abs(x[i]), 1e-300);
      const bool stalled = size < 1e-8 * scale && size >= 0.5 * last_step[i];
      last_step[i] = size;
      if (size <= 1e-15 * scale || stalled) {
        done[i] = true;
      } else {
        moving = true;
      }
    }
    if (!moving) break;
  }
  // A real polynomial's roots are real or conjugate pairs: a root within
  // rounding of the axis is put on it.
  for (cplx& r : x) {
    if (std::fabs(r.imag()) <= 1e-12 * std::abs(r)) r = cplx(r.real(), 0.0);
    roots.push_back(r);
  }
  return roots;
}

}  // namespace dsp
