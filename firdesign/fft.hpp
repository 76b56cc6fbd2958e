// A complex FFT of any power-of-two size in double (iterative radix 2,
// twiddles each computed directly, not by recurrence), and the DFT of any
// size through it (Bluestein's chirp, with the chirp's angle n^2/(2N)
// reduced exactly in integers).
#pragma once

#include <complex>
#include <utility>
#include <vector>

namespace firdesign {

// x reordered by the bit reversal of its indices (a power-of-two size):
// the in-place radix-2 transforms start from it.
template <typename T>
void bit_reversal_order(std::vector<T>& x) {
  const size_t size = x.size();
  for (size_t i = 1, j = 0; i < size; ++i) {
    size_t bit = size >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
}

using Complex = std::complex<double>;

// In place, X(k) = sum x(n) e^{-j 2 pi k n / L}; `inverse`: e^{+j...} and
// the 1/L.
void fft(std::vector<Complex>& x, bool inverse = false);

// The same with the table e^{-j 2 pi k / L}, k < L/2, made once by
// fft_twiddles(L) for many transforms of one size.
void fft(std::vector<Complex>& x, const std::vector<Complex>& twiddles, bool inverse = false);
std::vector<Complex> fft_twiddles(size_t size);

// The DFT of x of any length (the same sign and scaling).
std::vector<Complex> dft(const std::vector<Complex>& x, bool inverse = false);

// The smallest power of two at least n.
size_t power_of_two_at_least(size_t n);

}  // namespace firdesign
