// The radix-2 fast Fourier transform the views of long FIR filters share.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace graph {

// w(k) = e^(-j 2 pi k / m) for k = 0..m/2-1 (m a power of two), each from
// its own exact angle, so no rounding accumulates along the table.
std::vector<std::complex<double>> fft_twiddles(std::size_t m);

// In place, X(k) = sum x(n) e^(-j 2 pi n k / M) with M = x.size() =
// 2 twiddles.size(): bit reversal, then the butterflies stage by stage.
// Its rounding error is a few units of rounding times log2 M times the
// input's Euclidean norm, at every output.
void fft(std::vector<std::complex<double>>& x, const std::vector<std::complex<double>>& twiddles);

}  // namespace graph
