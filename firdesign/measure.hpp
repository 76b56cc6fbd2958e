// The measurement of stored taps against the bands: for each band the
// worst deviation |A(f) - D(f)| (linear phase) or ||H(f)| - |D(f)||
// (minimum phase), where it lies, the worst weighted error, and the ripple
// or attenuation it means.
//
// A linear-phase amplitude A(f) of N taps is of exponential type
// sigma = pi (N - 1) in f, so Bernstein's inequality bounds every
// derivative, |A^(p)| <= sigma^p max|A|. The measure expands the error
// about each point f_k = k/L of a grid of at least 8 points per 1/N in a
// Taylor polynomial (its coefficients A^(p) tau^p / p! from FFTs of
// h(n) (n - M)^p), whose remainder on the point's cell |f - f_k| <= tau =
// 1/(2L) is at most (sigma tau)^m / m! max|A|, sigma tau <= pi/16; the
// order m grows (at most 16) until that is a small part of 0.01 dB of the
// band's smallest worst deviation. On each cell the polynomial's quadratic
// part gives the extreme found and, with the sum of its higher terms, a
// bound on |A - D| there; a cell whose bound exceeds the band's worst found
// by more than 0.005 dB is halved until it does not. So a band's worst
// deviation is proved within 0.01 dB of the truth (`deviation_bound` is the
// proven upper bound; rounding of the FFTs, near 1e-16 of max|A|, aside).
// A band whose deviation on the grid is below 1e-9 of max|A| (near
// double's rounding, where that rounding would be a visible part of it)
// takes its Taylor grids from the same transforms in double-double, A - D
// and A' - D' formed before the rounding to double: its worst deviation is
// then the taps' own to about 1e-16 of itself, and its bound a proof to the
// last digits (some ten times the grids' time, so only where needed).
// The cells are clipped to the band, so its edges are among them. A
// minimum-phase filter is measured on |H| alone, on a grid of 32 points
// per 1/N with a parabola through each peak and its neighbours (not a
// proof).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "firdesign/request.hpp"

namespace firdesign {

struct BandMeasure {
  double worst_deviation = 0.0;          // the largest |A - D| over the band
  double worst_at = 0.0;                 // where, cycles per sample
  double worst_relative = 0.0;           // the largest |A - D| / |D| where D != 0
  double worst_weighted = 0.0;           // the largest weighted error
  double deviation_bound = 0.0;          // proven: no |A - D| in the band exceeds it (linear phase)
  std::optional<double> ripple_db;       // 20 log10(1 + relative): a band of non-zero amplitude
  std::optional<double> attenuation_db;  // -20 log10(deviation): a band of amplitude 0
};

enum class Phase { Linear, Minimum };

// A^(p)(k / L) for k = 0 .. L/2 (L = size, a power of two at least the
// length), p = 0, 1 or 2: the amplitude and its derivatives in f.
std::vector<double> amplitude_grid(const std::vector<double>& h, Symmetry symmetry, size_t size, int power);

// The Taylor grids A^(p)(k / L) tau^p / p!, k = 0 .. L/2, for p = first ..
// count - 1 (the others left empty).
std::vector<std::vector<double>> taylor_grids(const std::vector<double>& h, Symmetry symmetry, size_t size,
                                              int count, double tau, int first);

inline constexpr double kDecisionDb = 0.01;  // the measure's proven accuracy

std::vector<BandMeasure> measure(const std::vector<double>& taps, Symmetry symmetry, Phase phase,
                                 const std::vector<DesignBand>& bands);

}  // namespace firdesign
