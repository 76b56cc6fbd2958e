/*
 * Both functions turn away non-finite coefficients and a zero a0 first, one answering false and
 * the other NaN.
 */
#include "dsp/poles.hpp"

#include <algorithm>
#include <cmath>
#include <complex>

#include "dsp/error_free.hpp"
#include "dsp/quadratic.hpp"

namespace dsp {

bool section_stable(const Biquad& s) {
  double a0 = s.a[0], a1 = s.a[1], a2 = s.a[2];
  if (!(std::isfinite(a0) && std::isfinite(a1) && std::isfinite(a2)) || a0 == 0.0) return false;
  // Negating all three coefficients keeps the roots and makes a0 positive, so {-1, 1.75, -0.75} is
  // tested as {1, -1.75, 0.75}.
  if (a0 < 0.0) a0 = -a0, a1 = -a1, a2 = -a2;
  if (a2 == 0.0) return std::abs(a1) < a0;
  return std::abs(a2) < a0 && sign_of_sum(a0, a1, a2) > 0 && sign_of_sum(a0, -a1, a2) > 0;
}

double largest_pole_modulus(const Biquad& s) {
  const double a0 = s.a[0], a1 = s.a[1], a2 = s.a[2];
  if (!(std::isfinite(a0) && std::isfinite(a1) && std::isfinite(a2)) || a0 == 0.0) return NAN;
  double largest = 0.0;
  for (const std::complex<double>& p : quadratic_roots(a0, a1, a2)) largest = std::max(largest, std::abs(p));
  return largest;
}

}  // namespace dsp
