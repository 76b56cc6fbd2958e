// The magnitude of a short FIR filter's frequency response on a fine grid:
// 16384 points per sampling frequency, by a pruned real FFT in double
// precision. Used to measure how far a design's coefficients are from the
// asked band amplitudes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace dravon {

inline constexpr int32_t kFineGridSize = 16384;    // points per sampling frequency
inline constexpr int32_t kFineResponseTaps = 128;  // longest impulse response

// power[m] = |H(m / 16384)|^2 for m = 0..8192 (0 to half the sampling
// frequency), H(f) = sum_n h(n) e^(-2 pi i f n). At most 128 taps. The
// square is what a search for the extremes of |H| needs: its square root
// is taken only where the extremes are.
using FinePower = std::array<double, kFineGridSize / 2 + 1>;
void fine_power(std::span<const double> h, FinePower& power);

// For each range r of grid indices (first..last, within 0..8192; empty
// when first > last), low[r] and high[r] receive the smallest and largest
// |H(m / 16384)|^2 over it (+inf and -inf for an empty range). Needs no
// array of the whole grid.
struct FineRange {
  int32_t first = 0;
  int32_t last = -1;
};
void fine_power_extremes(std::span<const double> h, std::span<const FineRange> ranges, std::span<double> low,
                         std::span<double> high);

// |H(f)| at one frequency, summed directly.
double magnitude_at(std::span<const double> h, double f);

}  // namespace dravon
