// An FIR filter's magnitude response on equally spaced frequencies, by FFT
// instead of one Horner sum per point: the whole grid 2 pi k / m by one
// transform of the taps folded to m points, and a short run of points
// 2 pi (k0 + j) / L on a much finer grid by the chirp-z transform (one
// convolution of the taps with a chirp, itself by FFT). The phases are
// reduced exactly in integers, so a long filter keeps every digit a short
// one has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace coefgen {

// |H(2 pi k / m)| for k = 0 .. m / 2; m a power of two.
std::vector<double> fir_grid_magnitudes(const std::vector<double>& taps, std::size_t m);

// |H(2 pi (k0 + j) / L)| for j = 0 .. count - 1; L a power of two.
std::vector<double> fir_zoom_magnitudes(const std::vector<double>& taps, uint64_t k0, uint64_t l,
                                        std::size_t count);

}  // namespace coefgen
