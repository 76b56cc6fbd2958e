/*
 * Finds a length where none was given: by formula for Kaiser, by upward search for Chebyshev.
 */
#include "narvok/length_choice.hpp"

#include <cmath>
#include <limits>

#include "narvok/windows.hpp"

namespace narvok {

int32_t kaiser_length_estimate(double a, double df) {
  // With a = 60 and df = 0.05, d is 3.6247 and d / df is 72.49, giving 73 + 1 = 74.
  const double d = a > 21.0 ? (a - 7.95) / 14.36 : 0.9222;
  const double n = std::ceil(d / df) + 1.0;
  // The negated test also catches infinity (df = 0) and NaN, whose cast to int32_t would be
  // undefined.
  if (!(n < static_cast<double>(std::numeric_limits<int32_t>::max())))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(n);
}

double chebyshev_sidelobe_db(int32_t n, float df) {
  return -20.0 * std::log10(static_cast<double>(chparm(n, df).dp));
}

std::optional<int32_t> chebyshev_smallest_length(double r, float df, int32_t shortest, int32_t longest,
                                                 bool odd_rule) {
  for (int32_t n = shortest; n <= longest; ++n) {
    const int32_t window_n = odd_rule && n % 2 == 0 ? n + 1 : n;
    const ChebyshevFit fit = chebyshev_fit(n, window_n, df);
    // Past the widest fitting length nothing longer fits either.
    if (fit == ChebyshevFit::TooWide) return std::nullopt;
    if (fit == ChebyshevFit::Fits && chebyshev_sidelobe_db(n, df) >= r) return n;
  }
  return std::nullopt;
}

}  // namespace narvok
