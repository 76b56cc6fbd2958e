/*
 * Finds the taps by refinement: minimum_phase_factor repeats the whole factorisation of factor_on
 * on grids that double in size, until the taps settle or the cap is reached. Each pass starts
 * afresh from g, so the lift returned belongs to the last grid. A non-finite tap gives a failure
 * text and no taps.
 */
#include "firdesign/minimum_phase.hpp"

#include <algorithm>
#include <cmath>

#include "firdesign/fft.hpp"
#include "firdesign/measure.hpp"

namespace firdesign {
namespace {

std::vector<double> factor_on(const std::vector<double>& g, int32_t length, size_t size, double& lift) {
  const std::vector<double> half = amplitude_grid(g, Symmetry::Even, size, 0);
  const double lowest = *std::min_element(half.begin(), half.end());
  const double highest = *std::max_element(half.begin(), half.end());
  // Lifted by the depth below zero and 1% more (at least 1e-15 of the peak).
  const double depth = std::max(-lowest, 1e-15 * highest);
  lift = lowest < 0.0 ? 1.01 * depth : (lowest < 1e-15 * highest ? depth : 0.0);
  // Dividing by 1 + lift keeps an amplitude of 1 at 1: a dip to -0.001 gives lift 0.00101, and (1
  // + 0.00101) / 1.00101 = 1.
  const double scale = 1.0 + lift;
  std::vector<Complex> c(size);
  for (size_t k = 0; k <= size / 2; ++k) {
    const double v = 0.5 * std::log((half[k] + lift) / scale);
    c[k] = v;
    if (k != 0 && k != size / 2) c[size - k] = v;
  }
  fft(c, true);
  // Doubling these terms and zeroing their mirrors keeps the log magnitude and adds the minimum
  // phase; c[0] and c[size / 2] are their own mirrors, so they stay single.
  for (size_t n = 1; n < size / 2; ++n) c[n] = 2.0 * c[n].real();
  c[0] = c[0].real();
  c[size / 2] = c[size / 2].real();
  for (size_t n = size / 2 + 1; n < size; ++n) c[n] = 0.0;
  fft(c);
  for (Complex& v : c) v = std::exp(v);
  fft(c, true);
  std::vector<double> h(static_cast<size_t>(length));
  for (size_t n = 0; n < h.size(); ++n) h[n] = c[n].real();
  return h;
}

}  // namespace

MinimumPhase minimum_phase_factor(const std::vector<double>& g, int32_t length) {
  MinimumPhase out;
  size_t size = power_of_two_at_least(32 * g.size());
  const size_t kLargest = std::min(size_t{1} << 23, 64 * size);
  double lift = 0.0;
  std::vector<double> previous = factor_on(g, length, size, lift);
  for (;;) {
    if (size >= kLargest) break;
    size *= 2;
    std::vector<double> next = factor_on(g, length, size, lift);
    double largest = 0.0, change = 0.0;
    for (size_t n = 0; n < next.size(); ++n) {
      largest = std::max(largest, std::abs(next[n]));
      change = std::max(change, std::abs(next[n] - previous[n]));
    }
    previous = std::move(next);
    // NaN taps lose each std::max comparison, so they can end the loop here with 0 <= 0; the
    // finite check below catches them.
    if (change <= 1e-12 * largest) break;
  }
  for (double v : previous)
    if (!std::isfinite(v)) {
      out.failure = "the minimum-phase factor is not finite";
      return out;
    }
  out.taps = std::move(previous);
  out.fft_size = size;
  out.lift = lift;
  return out;
}

}  // namespace firdesign
