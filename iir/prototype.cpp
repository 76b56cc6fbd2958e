#include "iir/prototype.hpp"

#include <cmath>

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

}  // namespace iir
