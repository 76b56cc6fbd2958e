// The minimum-phase factor of a non-negative linear-phase response.
//
// G(f) >= 0, the amplitude of a type I filter g of length 2N - 1, is
// |H(f)|^2 of a filter of length N; its minimum-phase H follows from the
// real cepstrum: log |H| = log G / 2 sampled on L points, its inverse FFT
// folded onto the causal side (c(0), 2 c(n), c(L/2)), exponentiated back
// and transformed, its first N samples being h. A G that dips below zero
// (an equiripple stopband) is lifted first by its depth and 1% more, so
// that no zero lies on the circle. L starts at 32 (2N - 1) and doubles
// until two successive factors agree to 1e-12 of the largest tap (the
// cepstrum's aliasing falls with L), up to 2^23 points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace firdesign {

struct MinimumPhase {
  std::vector<double> taps;  // empty when it failed
  size_t fft_size = 0;
  double lift = 0.0;  // added to G before the factor
  std::string failure;
};

MinimumPhase minimum_phase_factor(const std::vector<double>& g, int32_t length);

}  // namespace firdesign
