// The response of a long FIR filter at any frequencies (a zoomed axis, a
// logarithmic one), from transforms instead of a sum of every tap per
// point.
//
// With c = (N-1)/2, s = max(c, 1/2) and t(n) = (n - c)/s in [-1, 1], the
// response about a frequency g of a uniform grid is the Taylor series
//   V(g + e) = e^(-j 2 pi e c) sum_p (-j 2 pi e s)^p / p! F_p(g),
//   F_p(g) = sum_n t(n)^p h(n) e^(-j 2 pi g n),
// and the slope sum n h(n) w^n = c V + s (the same series on F_(p+1)).
// Each |F_p| is at most sum |h|, and the terms fall as (2 pi |e| s)^p/p!,
// so a grid fine against 1/N takes a few terms; the series is cut where
// its remainder lies below 2^-60 of sum |h|.
//   - Evenly spaced frequencies (a zoomed linear axis) are their own grid:
//     F_p by one chirp-z transform each (Bluestein's: the product
//     gn = (g0 + i d) n with i n = (i^2 + n^2 - (i-n)^2)/2 makes the sum a
//     convolution with the chirp e^(j pi d m^2), done by FFTs of a power of
//     two at least N + K - 1), e the rounding of the grid's points only.
//   - Any other frequencies (a logarithmic axis) take the bins k/L of one
//     FFT of L >= 2N points, two real F_p per complex transform; |e| is at
//     most 1/(2L), so 2 pi |e| s <= pi/4 and about twenty terms.
// The chirps' phases are reduced to turns exactly (error-free products),
// so every value has the rounding of the transforms alone: a few units
// times log2 L times the Euclidean norm of the taps, below that of a sum
// per point at a rounded angle.
#pragma once

#include <span>

#include "graph/fir_spectrum.hpp"

namespace graph {

// Below this many frequencies the sums per point cost less than the
// transforms.
inline constexpr std::size_t kZoomPoints = 64;

// The value sum h(n) w^n and, with `slopes`, the slope sum n h(n) w^n at
// w = e^(-j 2 pi f) for every frequency f (normalised, 0 to 0.5), of the
// taps divided by their largest magnitude, with the sizes of their
// rounding errors, as fir_spectrum gives them on the standard grid.
Spectrum fir_spectrum_at(std::span<const double> taps, std::span<const double> frequencies, bool slopes);

}  // namespace graph
