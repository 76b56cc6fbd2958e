#include "coefgen/fir_spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

namespace coefgen {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// e^(-2 pi i r / l) for a phase index r already reduced to [0, l).
Complex unit(uint64_t r, uint64_t l) {
  return std::polar(1.0, -2.0 * kPi * static_cast<double>(r) / static_cast<double>(l));
}

// In-place radix-2 FFT of x (a power of two long), X_k = sum x_n e^(-+2 pi i kn/m);
// the twiddles from one table of exact angles.
void fft(std::vector<Complex>& x, bool inverse) {
  const std::size_t m = x.size();
  for (std::size_t i = 1, j = 0; i < m; ++i) {  // bit reversal
    std::size_t bit = m >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  std::vector<Complex> w(m / 2);
  for (std::size_t k = 0; k < m / 2; ++k) {
    w[k] = unit(k, m);
    if (inverse) w[k] = std::conj(w[k]);
  }
  for (std::size_t len = 2; len <= m; len <<= 1) {
    const std::size_t half = len / 2, stride = m / len;
    for (std::size_t i = 0; i < m; i += len) {
      for (std::size_t k = 0; k < half; ++k) {
        const Complex u = x[i + k], v = x[i + k + half] * w[k * stride];
        x[i + k] = u + v;
        x[i + k + half] = u - v;
      }
    }
  }
}

std::size_t power_of_two_from(std::size_t n) {
  std::size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// (-i)^j z.
Complex times_minus_i_power(Complex z, int j) {
  switch (j % 4) {
    case 0: return z;
    case 1: return {z.imag(), -z.real()};
    case 2: return -z;
    default: return {-z.imag(), z.real()};
  }
}

}  // namespace

FirTransform::FirTransform(std::size_t m) : m_(m), reversed_(m) {
  for (std::size_t i = 1, j = 0; i < m; ++i) {
    std::size_t bit = m >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    reversed_[i] = j;
  }
  std::vector<Complex> w(m / 2);
  for (std::size_t k = 0; k < m / 2; ++k) w[k] = unit(k, m);
  twiddles_.reserve(m);
  for (std::size_t len = 2; len <= m; len <<= 1) {
    for (std::size_t k = 0; k < len / 2; ++k) twiddles_.push_back(w[k * (m / len)]);
  }
}

void FirTransform::forward(std::vector<Complex>& x) const {
  for (std::size_t i = 1; i < m_; ++i) {
    if (i < reversed_[i]) std::swap(x[i], x[reversed_[i]]);
  }
  const Complex* w = twiddles_.data();
  for (std::size_t len = 2; len <= m_; len <<= 1) {
    const std::size_t half = len / 2;
    for (std::size_t i = 0; i < m_; i += len) {
      Complex* a = x.data() + i;
      Complex* b = a + half;
      for (std::size_t k = 0; k < half; ++k) {
        // The product written out, no FMA and no checks for infinities.
        const double vr = b[k].real() * w[k].real() - b[k].imag() * w[k].imag();
        const double vi = b[k].real() * w[k].imag() + b[k].imag() * w[k].real();
        const double ur = a[k].real(), ui = a[k].imag();
        a[k] = Complex(ur + vr, ui + vi);
        b[k] = Complex(ur - vr, ui - vi);
      }
    }
    w += half;
  }
}

TaylorGrid fir_taylor_grid(const std::vector<double>& taps, const FirTransform& transform, int order) {
  const std::size_t m = transform.size();
  TaylorGrid g;
  g.m = m;
  g.order = order;
  const std::size_t width = static_cast<std::size_t>(order + 1), rows = m / 2 + 1;
  g.coefficients.assign(rows * width, Complex(0.0, 0.0));
  const double h = kPi / static_cast<double>(m);
  const double centre = (static_cast<double>(taps.size()) - 1.0) / 2.0;
  // The weights (h (n - c))^j / j! of each tap, one power after another.
  std::vector<double> weighted(taps), next(taps.size());
  std::vector<Complex> z(m);
  for (int j = 0; j <= order; j += 2) {
    const bool pair = j + 1 <= order;
    std::fill(z.begin(), z.end(), Complex(0.0, 0.0));
    for (std::size_t n = 0; n < taps.size(); ++n) {
      const double step = h * (static_cast<double>(n) - centre);
      next[n] = weighted[n] * step / static_cast<double>(j + 1);
      z[n % m] += Complex(weighted[n], pair ? next[n] : 0.0);
    }
    transform.forward(z);
    // X_j = (Z_k + conj Z_(m-k)) / 2 and X_(j+1) = (Z_k - conj Z_(m-k)) / 2i:
    // the transforms of the two real sequences.
    for (std::size_t k = 0; k < rows; ++k) {
      const Complex a = z[k], b = std::conj(z[(m - k) % m]);
      Complex* row = g.coefficients.data() + k * width;
      row[j] = times_minus_i_power(0.5 * (a + b), j);
      if (pair) {
        const Complex d = 0.5 * (a - b);
        row[j + 1] = times_minus_i_power(Complex(d.imag(), -d.real()), j + 1);
      }
    }
    if (!pair) break;
    // The next pair's first power from the second of this one.
    for (std::size_t n = 0; n < taps.size(); ++n) {
      const double step = h * (static_cast<double>(n) - centre);
      weighted[n] = next[n] * step / static_cast<double>(j + 2);
    }
  }
  return g;
}

std::vector<double> fir_grid_magnitudes(const std::vector<double>& taps, std::size_t m) {
  // Sampling H at the m-th roots of unity sees the taps folded modulo m.
  std::vector<Complex> x(m, 0.0);
  for (std::size_t n = 0; n < taps.size(); ++n) x[n % m] += taps[n];
  fft(x, false);
  std::vector<double> g(m / 2 + 1);
  for (std::size_t k = 0; k <= m / 2; ++k) g[k] = std::abs(x[k]);
  return g;
}

std::vector<double> fir_zoom_magnitudes(const std::vector<double>& taps, uint64_t k0, uint64_t l,
                                        std::size_t count) {
  // X_j = sum_n h_n e^(-2 pi i (k0 + j) n / L). With jn = (j^2 + n^2 - (j - n)^2) / 2
  // and the chirp c_k = e^(-pi i k^2 / L) (periodic in k^2 with period 2L):
  // X_j = c_j sum_n (h_n e^(-2 pi i k0 n / L) c_n) conj(c_(j - n)), a convolution.
  const std::size_t n_taps = taps.size();
  if (n_taps == 0 || count == 0) return std::vector<double>(count, 0.0);
  const auto chirp = [&](uint64_t k) { return unit((k * k) % (2 * l), 2 * l); };
  const std::size_t p = power_of_two_from(n_taps + count - 1);
  std::vector<Complex> u(p, 0.0), v(p, 0.0);
  for (std::size_t n = 0; n < n_taps; ++n) u[n] = taps[n] * unit((k0 % l) * n % l, l) * chirp(n);
  for (std::size_t k = 0; k < count; ++k) v[k] = std::conj(chirp(k));
  for (std::size_t k = 1; k < n_taps; ++k) v[p - k] = std::conj(chirp(k));
  fft(u, false);
  fft(v, false);
  for (std::size_t i = 0; i < p; ++i) u[i] *= v[i];
  fft(u, true);
  std::vector<double> g(count);
  // |c_j| = 1, so the magnitude needs only the convolution.
  for (std::size_t j = 0; j < count; ++j) g[j] = std::abs(u[j]) / static_cast<double>(p);
  return g;
}

}  // namespace coefgen
