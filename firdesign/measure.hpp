// The measurement of stored taps against the bands: for each band the
// worst deviation |A(f) - D(f)| (linear phase) or ||H(f)| - |D(f)||
// (minimum phase), where it lies, the worst weighted error, and the ripple
// or attenuation it means.
//
// A(f) and its first two derivatives come from three FFTs of the taps
// times (n - M)^p on a grid of at least 16 points per 1/N (so at least 32
// per ripple of an equiripple response); at every local maximum of the
// deviation on the grid the peak is refined by the Newton step of its
// Taylor expansion there (value, slope and curvature), whose third-order
// remainder is (K dt)^3/6 of the peak for a ripple of local frequency K:
// under 2e-4 of it, 0.002 dB, on this grid. The band edges are summed
// directly, with exact angles. A minimum-phase filter is measured on
// |H| alone, on a grid of 32 points per 1/N with a parabola through each
// peak and its neighbours.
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
  std::optional<double> ripple_db;       // 20 log10(1 + relative): a band of non-zero amplitude
  std::optional<double> attenuation_db;  // -20 log10(deviation): a band of amplitude 0
};

enum class Phase { Linear, Minimum };

// A^(p)(k / L) for k = 0 .. L/2 (L = size, a power of two at least the
// length), p = 0, 1 or 2: the amplitude and its derivatives in f.
std::vector<double> amplitude_grid(const std::vector<double>& h, Symmetry symmetry, size_t size, int power);

std::vector<BandMeasure> measure(const std::vector<double>& taps, Symmetry symmetry, Phase phase,
                                 const std::vector<DesignBand>& bands);

}  // namespace firdesign
