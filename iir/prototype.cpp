#include "iir/prototype.hpp"

#include <cmath>
#include <numbers>

namespace iir {

OrderResult order_from_ratio(float xn) {
  OrderResult r;
  if (!std::isfinite(xn) || xn < 0.0f) {
    // +inf: a selectivity of 1 (the edges coincide once prewarped) or a
    // ripple too small for single precision. NaN and a negative ratio come
    // only from a selectivity below 1; they have no order either.
    r.status = OrderStatus::Unbounded;
    return r;
  }
  const double top = std::trunc(static_cast<double>(xn) + 1.0);
  if (top > kMaxOrder) {
    r.status = OrderStatus::AboveLimit;
    r.needed = top;
    return r;
  }
  r.n = static_cast<int32_t>(top);
  return r;
}

std::vector<std::complex<double>> ellipse_row_poles(int32_t n, double a, double b) {
  std::vector<std::complex<double>> poles;
  const int32_t rows = prototype_rows(n);
  for (int32_t i = 0; i < rows; ++i) {
    const double phi = n % 2 == 1 ? i * std::numbers::pi / n : (2 * i + 1) * std::numbers::pi / (2.0 * n);
    // The real pole (phi = 0) is exactly real.
    poles.emplace_back(-a * std::cos(phi), i == 0 && n % 2 == 1 ? 0.0 : b * std::sin(phi));
  }
  return poles;
}

}  // namespace iir
