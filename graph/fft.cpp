/*
 * Computes a complex Fourier transform in place, using a twiddle table that it only reads, so one
 * table can serve many transforms of the same length.
 */
#include "graph/fft.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace graph {

std::vector<std::complex<double>> fft_twiddles(std::size_t m) {
  // Half a turn is enough: the other half holds the negatives, which the butterflies obtain by
  // subtracting.
  std::vector<std::complex<double>> w(m / 2);
  for (std::size_t k = 0; k < m / 2; ++k) {
    w[k] = std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(m));
  }
  return w;
}

void fft(std::vector<std::complex<double>>& x, const std::vector<std::complex<double>>& twiddles) {
  const std::size_t m = x.size();
  for (std::size_t i = 1, j = 0; i < m; ++i) {
    // Adds 1 to j from the top bit down: for m = 8, j runs 4, 2, 6, 1, 5, 3, 7.
    std::size_t bit = m >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  // The products written out (a complex product's real and imaginary
  // parts as the library forms them for finite values, without its
  // checks for infinities).
  auto* v = reinterpret_cast<double*>(x.data());
  const auto* w = reinterpret_cast<const double*>(twiddles.data());
  for (std::size_t len = 2; len <= m; len <<= 1) {
    const std::size_t half = len / 2;
    // With m = 8 and len = 4, k = 1 reads entry 2, which is -j.
    const std::size_t stride = m / len;
    for (std::size_t start = 0; start < m; start += len) {
      for (std::size_t k = 0; k < half; ++k) {
        const double wr = w[2 * k * stride], wi = w[2 * k * stride + 1];
        double* lo = v + 2 * (start + k);
        double* hi = v + 2 * (start + k + half);
        const double tr = wr * hi[0] - wi * hi[1];
        const double ti = wr * hi[1] + wi * hi[0];
        // hi goes first, since both results need the old lo.
        hi[0] = lo[0] - tr;
        hi[1] = lo[1] - ti;
        lo[0] += tr;
        lo[1] += ti;
      }
    }
  }
}

}  // namespace graph
