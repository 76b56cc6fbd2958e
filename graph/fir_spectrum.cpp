#include "graph/fir_spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace graph {
namespace {

using Complex = std::complex<double>;

// In-place radix-2 transform X(k) = sum x(n) e^(-j 2 pi n k / M), the
// twiddles each from its own exact angle.
void transform(std::vector<Complex>& x, const std::vector<Complex>& twiddles) {
  const std::size_t m = x.size();
  for (std::size_t i = 1, j = 0; i < m; ++i) {
    std::size_t bit = m >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t len = 2; len <= m; len <<= 1) {
    const std::size_t stride = m / len;
    for (std::size_t start = 0; start < m; start += len) {
      for (std::size_t k = 0; k < len / 2; ++k) {
        const Complex t = twiddles[k * stride] * x[start + k + len / 2];
        x[start + k + len / 2] = x[start + k] - t;
        x[start + k] += t;
      }
    }
  }
}

}  // namespace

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
  if (s.scale > 0.0) {
    for (std::size_t n = 0; n < taps.size(); ++n) {
      const double h = taps[n] / s.scale;
      value[n % m] += h;
      slope[n % m] += static_cast<double>(n) * h;
      value_norm += h * h;
      slope_norm += static_cast<double>(n) * static_cast<double>(n) * h * h;
    }
  }
  constexpr double kRounding = 4.0 * 12.0 * std::numeric_limits<double>::epsilon();  // 12 = log2 M
  s.value_error = kRounding * std::sqrt(value_norm);
  s.slope_error = kRounding * std::sqrt(slope_norm);
  std::vector<Complex> twiddles(m / 2);
  for (std::size_t k = 0; k < m / 2; ++k) {
    twiddles[k] = std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(m));
  }
  transform(value, twiddles);
  transform(slope, twiddles);
  value.resize(m / 2 + 1);
  slope.resize(m / 2 + 1);
  s.value = std::move(value);
  s.slope = std::move(slope);
  return s;
}

}  // namespace graph
