/*
 * Computes DFTs: powers of two by in-place radix-2 passes over one shared twiddle table, other
 * lengths by dft() as a chirp convolution made of three such transforms. fft() does not check its
 * size, so callers must pass a power of two and a table made for that size.
 */
#include "firdesign/fft.hpp"

#include <cmath>
#include <cstdint>

namespace firdesign {
namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

}  // namespace

// e^{-j 2 pi k / L} for k < L/2.
std::vector<Complex> fft_twiddles(size_t size) {
  std::vector<Complex> w(size / 2);
  for (size_t k = 0; k < w.size(); ++k) {
    const double a = kTwoPi * static_cast<double>(k) / static_cast<double>(size);
    w[k] = Complex(std::cos(a), -std::sin(a));
  }
  return w;
}

size_t power_of_two_at_least(size_t n) {
  size_t p = 1;
  while (p < n) p *= 2;
  return p;
}

void fft(std::vector<Complex>& x, bool inverse) { fft(x, fft_twiddles(x.size()), inverse); }

void fft(std::vector<Complex>& x, const std::vector<Complex>& w, bool inverse) {
  const size_t size = x.size();
  if (size <= 1) return;
  bit_reversal_order(x);
  for (size_t half = 1; half < size; half *= 2) {
    // The full-size table serves each pass by skipping entries: at size 8 and half 2 the stride is
    // 2, giving w[0] = 1 and w[2] = -j.
    const size_t stride = size / (2 * half);
    for (size_t start = 0; start < size; start += 2 * half) {
      for (size_t k = 0; k < half; ++k) {
        Complex t = w[k * stride];
        if (inverse) t = std::conj(t);
        const Complex a = x[start + k];
        const Complex b = x[start + k + half] * t;
        x[start + k] = a + b;
        x[start + k + half] = a - b;
      }
    }
  }
  if (inverse) {
    const double scale = 1.0 / static_cast<double>(size);
    for (Complex& v : x) v *= scale;
  }
}

// X(k) = sum x(n) e^{-j pi (2kn)/N}, 2kn = k^2 + n^2 - (k - n)^2:
// X(k) = c(k) sum (x(n) c(n)) conj(c(k - n)), c(n) = e^{-j pi n^2 / N}.
std::vector<Complex> dft(const std::vector<Complex>& x, bool inverse) {
  const size_t n = x.size();
  if (n == 0) return {};
  if ((n & (n - 1)) == 0) {
    std::vector<Complex> y = x;
    fft(y, inverse);
    return y;
  }
  const double sign = inverse ? 1.0 : -1.0;
  std::vector<Complex> chirp(n);
  const auto two_n = static_cast<uint64_t>(2 * n);
  for (size_t i = 0; i < n; ++i) {
    // The chirp repeats every 2N in n^2, so reducing first keeps the angle small and accurate: N =
    // 6, i = 5 gives 25 mod 12 = 1, an angle of pi/6.
    const uint64_t q = (static_cast<uint64_t>(i) * i) % two_n;  // n^2 mod 2N, exactly
    const double a = kTwoPi * 0.5 * static_cast<double>(q) / static_cast<double>(n);
    chirp[i] = Complex(std::cos(a), sign * std::sin(a));
  }
  // Differences k - n span 2N - 1 values; with fewer points they would wrap onto each other. N = 6
  // needs 11 and gets 16.
  const size_t size = power_of_two_at_least(2 * n - 1);
  std::vector<Complex> a(size), b(size);
  for (size_t i = 0; i < n; ++i) a[i] = x[i] * chirp[i];
  b[0] = std::conj(chirp[0]);
  for (size_t i = 1; i < n; ++i) b[i] = b[size - i] = std::conj(chirp[i]);
  fft(a);
  fft(b);
  for (size_t i = 0; i < size; ++i) a[i] *= b[i];
  fft(a, true);
  std::vector<Complex> y(n);
  // The inverse fft has already removed its own 1/size; this is the DFT's 1/N.
  const double scale = inverse ? 1.0 / static_cast<double>(n) : 1.0;
  for (size_t k = 0; k < n; ++k) y[k] = a[k] * chirp[k] * scale;
  return y;
}

}  // namespace firdesign
