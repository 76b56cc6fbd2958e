// An FIR filter's magnitude response on equally spaced frequencies, by FFT
// instead of one Horner sum per point: the whole grid 2 pi k / m by one
// transform of the taps folded to m points, and a short run of points
// 2 pi (k0 + j) / L on a much finer grid by the chirp-z transform (one
// convolution of the taps with a chirp, itself by FFT). The phases are
// reduced exactly in integers, so a long filter keeps every digit a short
// one has.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace coefgen {

// |H(2 pi k / m)| for k = 0 .. m / 2; m a power of two.
std::vector<double> fir_grid_magnitudes(const std::vector<double>& taps, std::size_t m);

// |H(2 pi (k0 + j) / L)| for j = 0 .. count - 1; L a power of two.
std::vector<double> fir_zoom_magnitudes(const std::vector<double>& taps, uint64_t k0, uint64_t l,
                                        std::size_t count);

// The Taylor polynomials of an FIR filter's response about every point
// omega_k = 2 pi k / m, k = 0 .. m / 2, of the grid: with c = (N - 1) / 2,
// h = pi / m and G(omega) = e^(i omega c) H(omega) (the response centred,
// |G| = |H|),
//   G(omega_k + h tau) ~ e^(i omega_k c) sum_{j <= order} b_kj tau^j,
//   b_kj = (-i)^j sum_n h_n (h (n - c))^j / j! e^(-i omega_k n),
// each power one FFT of the taps weighted by (h (n - c))^j / j!, two at a
// time as the real and imaginary parts of one transform. The common phase
// e^(i omega_k c) is left out: the magnitude does not see it.
struct TaylorGrid {
  std::size_t m = 0;
  int order = 0;
  std::vector<std::complex<double>> coefficients;  // row k: b_k0 .. b_k,order
  const std::complex<double>* row(std::size_t k) const {
    return coefficients.data() + k * static_cast<std::size_t>(order + 1);
  }
};

// The radix-2 FFT of one size (a power of two), its bit reversal and its
// twiddles (exact angles) laid out stage by stage, for many transforms.
class FirTransform {
 public:
  explicit FirTransform(std::size_t m);
  std::size_t size() const { return m_; }
  void forward(std::vector<std::complex<double>>& x) const;

 private:
  std::size_t m_;
  std::vector<std::size_t> reversed_;
  std::vector<std::complex<double>> twiddles_;
};

TaylorGrid fir_taylor_grid(const std::vector<double>& taps, const FirTransform& transform, int order);

}  // namespace coefgen
