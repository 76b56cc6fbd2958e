#include "remez/transforms.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace remez {

Fft::Fft(std::size_t size) : size_(size), twiddles_(size / 2) {
  for (std::size_t k = 0; k < size / 2; ++k) {
    const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(size);
    twiddles_[k] = Complex(std::cos(angle), std::sin(angle));
  }
}

void Fft::forward(std::vector<Complex>& z) const { forward(z, size_); }

void Fft::forward(std::vector<Complex>& z, std::size_t count) const {
  const std::size_t n = size_;
  // With z_j = 0 for j >= count <= P (a power of two), the bit-reversed
  // array holds z_j at bitrev(j) * (L / P) and zeros between; the first
  // log2(L / P) stages of butterflies only copy each z_j over its block of
  // L / P (a + w 0 = a - w 0 = a), so the block is filled at once and those
  // stages are skipped: the same numbers for a fraction of the work.
  std::size_t p = 1;
  while (p < std::min(count, n)) p <<= 1;
  const std::size_t block = n / p;
  double* d = reinterpret_cast<double*>(z.data());
  std::size_t len = 2;
  if (block > 1) {
    std::vector<Complex> head(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(std::min(count, n)));
    head.resize(p, Complex(0.0, 0.0));
    for (std::size_t i = 0, j = 0; i < p; ++i) {  // j = bitrev(i) over log2 P bits
      for (std::size_t t = 0; t < block; ++t) z[j * block + t] = head[i];
      std::size_t bit = p >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
    }
    len = 2 * block;
  } else {
    for (std::size_t i = 1, j = 0; i < n; ++i) {  // bit reversal
      std::size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(z[i], z[j]);
    }
    // len = 2: the twiddle is 1.
    for (std::size_t start = 0; start + 1 < n; start += 2) {
      const double ar = d[2 * start], ai = d[2 * start + 1], br = d[2 * start + 2], bi = d[2 * start + 3];
      d[2 * start] = ar + br;
      d[2 * start + 1] = ai + bi;
      d[2 * start + 2] = ar - br;
      d[2 * start + 3] = ai - bi;
    }
    len = 4;
  }
  const double* w = reinterpret_cast<const double*>(twiddles_.data());
  for (; len <= n; len <<= 1) {
    const std::size_t half = len / 2, stride = n / len;
    for (std::size_t start = 0; start < n; start += len) {
      double* lo = d + 2 * start;
      double* hi = d + 2 * (start + half);
      for (std::size_t k = 0; k < half; ++k) {
        const double wr = w[2 * k * stride], wi = w[2 * k * stride + 1];
        const double br = hi[2 * k], bi = hi[2 * k + 1];
        const double tr = wr * br - wi * bi, ti = wr * bi + wi * br;
        const double ar = lo[2 * k], ai = lo[2 * k + 1];
        lo[2 * k] = ar + tr;
        lo[2 * k + 1] = ai + ti;
        hi[2 * k] = ar - tr;
        hi[2 * k + 1] = ai - ti;
      }
    }
  }
}

namespace {

std::size_t next_power_of_two(std::size_t n) {
  std::size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// Bluestein: Z_k = conj(w_k) sum_j (z_j conj(w_j)) w_{k-j} with
// w_j = exp(i pi j^2 / L), a convolution done by power-of-two FFTs. The
// chirp's angle takes j^2 mod 2L in integers, so it stays exact for large j.
void fft_any(std::vector<Complex>& z) {
  const std::size_t len = z.size();
  const std::size_t size = next_power_of_two(2 * len - 1);
  std::vector<Complex> chirp(len);
  for (std::size_t j = 0; j < len; ++j) {
    const auto j2 = static_cast<uint64_t>(j) * j % (2 * len);
    const double angle = std::numbers::pi * static_cast<double>(j2) / static_cast<double>(len);
    chirp[j] = Complex(std::cos(angle), std::sin(angle));
  }
  const Fft fft(size);
  std::vector<Complex> a(size), b(size);
  for (std::size_t j = 0; j < len; ++j) a[j] = z[j] * std::conj(chirp[j]);
  b[0] = chirp[0];
  for (std::size_t j = 1; j < len; ++j) b[j] = b[size - j] = chirp[j];
  fft.forward(a);
  fft.forward(b);
  // The inverse by conjugation: ifft(x) = conj(fft(conj(x))) / size.
  for (std::size_t k = 0; k < size; ++k) a[k] = std::conj(a[k] * b[k]);
  fft.forward(a);
  for (std::size_t k = 0; k < len; ++k)
    z[k] = std::conj(a[k]) / static_cast<double>(size) * std::conj(chirp[k]);
}

}  // namespace

std::vector<double> half_turn_cosines(std::size_t kk) {
  std::vector<double> table(2 * kk);
  for (std::size_t t = 0; t < 2 * kk; ++t)
    table[t] = std::cos(std::numbers::pi * static_cast<double>(t) / static_cast<double>(kk));
  return table;
}

void dct1(std::vector<double>& v, const std::vector<double>* cosines) {
  const std::size_t kk = v.size() - 1;
  if (kk <= 64 && (kk & (kk - 1)) != 0) {
    // Short: the sum itself, the cosines from pi (j k mod 2K) / K, exact
    // in the argument.
    std::vector<double> out(kk + 1);
    const std::vector<double> own = cosines ? std::vector<double>() : half_turn_cosines(kk);
    const std::vector<double>& table = cosines ? *cosines : own;
    for (std::size_t j = 0; j <= kk; ++j) {
      double s = v[0] + ((j % 2 == 0) ? v[kk] : -v[kk]);
      // t = j k mod 2K, stepped by j (no division in the loop).
      for (std::size_t k = 1, t = j; k < kk; ++k) {
        s += 2.0 * v[k] * table[t];
        t += j;
        if (t >= 2 * kk) t -= 2 * kk;
      }
      out[j] = s;
    }
    v = out;
    return;
  }
  // The even extension of length 2K: y = v_0 .. v_K, v_{K-1} .. v_1.
  std::vector<Complex> y(2 * kk);
  for (std::size_t k = 0; k <= kk; ++k) y[k] = v[k];
  for (std::size_t k = 1; k < kk; ++k) y[2 * kk - k] = v[k];
  if (next_power_of_two(2 * kk) == 2 * kk) {
    Fft(2 * kk).forward(y);
  } else {
    fft_any(y);
  }
  for (std::size_t j = 0; j <= kk; ++j) v[j] = y[j].real();
}

void cos_sin_sums(const Fft& fft, const std::vector<double>& a, const std::vector<double>& b,
                  std::vector<Complex>& work, double* cos_sum, double* sin_sum, std::size_t stride) {
  const std::size_t two_k = fft.size(), kk = two_k / 2;
  work.assign(two_k, Complex(0.0, 0.0));
  for (std::size_t j = 0; j < a.size(); ++j) work[j] = Complex(a[j], b[j]);
  fft.forward(work, a.size());
  for (std::size_t k = 0; k <= kk; ++k) {
    const Complex zk = work[k], zr = work[(two_k - k) % two_k];
    cos_sum[k * stride] = 0.5 * (zk.real() + zr.real());
    sin_sum[k * stride] = 0.5 * (zk.real() - zr.real());
  }
}

}  // namespace remez
