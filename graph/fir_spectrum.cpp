/*
 * Evaluates an FIR filter and its index-weighted slope with two transforms of one size, and tests
 * whether given frequencies are exactly their grid.
 */
#include "graph/fir_spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/fft.hpp"

namespace graph {
using Complex = std::complex<double>;

bool standard_grid(std::span<const double> frequencies) {
  constexpr std::size_t kHalf = kSpectrumSize / 2;
  if (frequencies.size() != kHalf + 1) return false;
  for (std::size_t k = 0; k <= kHalf; ++k) {
    if (frequencies[k] != 0.5 * static_cast<double>(k) / static_cast<double>(kHalf)) return false;
  }
  return true;
}

Spectrum fir_spectrum(std::span<const double> taps) {
  constexpr auto m = static_cast<std::size_t>(kSpectrumSize);
  Spectrum s;
  for (double h : taps) s.scale = std::max(s.scale, std::fabs(h));
  std::vector<Complex> value(m, 0.0);
  std::vector<Complex> slope(m, 0.0);
  double value_norm = 0.0;
  double slope_norm = 0.0;
  // With no taps or only zeros the scale stays 0; skipping the division keeps NaN out of the sums.
  if (s.scale > 0.0) {
    for (std::size_t n = 0; n < taps.size(); ++n) {
      const double h = taps[n] / s.scale;
      value[n % m] += h;
      // The weight is the full index n, not the folded one: tap 4100 lands in slot 4 yet is
      // weighted by 4100.
      slope[n % m] += static_cast<double>(n) * h;
      value_norm += h * h;
      slope_norm += static_cast<double>(n) * static_cast<double>(n) * h * h;
    }
  }
  constexpr double kRounding = 4.0 * 12.0 * std::numeric_limits<double>::epsilon();  // 12 = log2 M
  s.value_error = kRounding * std::sqrt(value_norm);
  s.slope_error = kRounding * std::sqrt(slope_norm);
  const std::vector<Complex> twiddles = fft_twiddles(m);
  fft(value, twiddles);
  fft(slope, twiddles);
  // Real taps make the upper bins conjugate mirrors of the lower, so 0..M/2 suffice.
  value.resize(m / 2 + 1);
  slope.resize(m / 2 + 1);
  s.value = std::move(value);
  s.slope = std::move(slope);
  return s;
}

}  // namespace graph
