/*
 * For real roots and in the centred form, one root comes from a sum whose terms do not cancel, the
 * other from the product of the roots.
 */
#include "dsp/quadratic.hpp"

#include <algorithm>
#include <cmath>

#include "dsp/error_free.hpp"

namespace dsp {

using cplx = std::complex<double>;

QuadraticRoots quadratic_roots(double a, double b, double c) {
  QuadraticRoots out;
  const auto put = [&out](cplx r) { out.root[out.count++] = r; };
  const double largest = std::max({std::abs(a), std::abs(b), std::abs(c)});
  if (largest == 0.0 || !std::isfinite(largest)) return out;
  const double scale = std::ldexp(1.0, -std::ilogb(largest));
  a *= scale, b *= scale, c *= scale;
  if (a == 0.0) {
    if (b != 0.0) put(-c / b);
    return out;
  }
  const auto [bb, bb_error] = two_product(b, b);
  const auto [ac, ac_error] = two_product(4.0 * a, c);
  const double disc = (bb - ac) + (bb_error - ac_error);
  if (disc >= 0.0) {
    // x^2 - 3x + 2 is scaled to 0.5, -1.5, 1: disc is 0.25, q is 1 and the roots are 2 and 1.
    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
    if (q == 0.0) {
      put(0.0), put(0.0);
    } else {
      put(q / a), put(c / q);
    }
    return out;
  }
  const double re = -b / (2.0 * a), im = std::sqrt(-disc) / (2.0 * std::abs(a));
  put({re, im}), put({re, -im});
  return out;
}

std::pair<cplx, cplx> centred_quadratic_roots(cplx t, double w) {
  cplx r = std::sqrt(t * t - w);
  // A negative dot product means r points away from t: t = -3, w = 5 gives r = 2, turned to -2,
  // and roots -5 and -1.
  if ((std::conj(t) * r).real() < 0.0) r = -r;
  const cplx s1 = t + r;
  return {s1, w / s1};
}

}  // namespace dsp
