// The response of a long FIR filter on the views' standard grid, f = k/4096
// for k = 0..2048, by one fast Fourier transform instead of a sum per point.
#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace graph {

// Up to this many taps the views sum each point (compensated about w = +-1,
// dsp/response.hpp); beyond it, on the standard grid, by the transform.
inline constexpr int32_t kPointwiseTaps = 1024;
inline constexpr int32_t kSpectrumSize = 4096;

// The frequencies are exactly the grid 0.5 k / 2048, k = 0..2048.
bool standard_grid(std::span<const double> frequencies);

// At w = e^(-j 2 pi k / M), M = kSpectrumSize, k = 0..M/2: the value
// sum h(n) w^n and the slope sum n h(n) w^n of the taps divided by `scale`
// (their largest magnitude). As w^M = 1, only the taps folded modulo M
// count: one transform of M points serves any length.
struct Spectrum {
  std::vector<std::complex<double>> value;
  std::vector<std::complex<double>> slope;
  double scale = 0.0;
  // The transform's rounding at a point, as a size (a few units of
  // rounding times log2 M times the input's Euclidean norm) in the units
  // of value and slope: a quotient of the two near a zero of the response
  // is only as good as these allow.
  double value_error = 0.0;
  double slope_error = 0.0;
};
Spectrum fir_spectrum(std::span<const double> taps);

}  // namespace graph
