// The response of long FIR filters on zoomed and logarithmic grids by
// transforms, against sums in long double at the exact angles: every value
// and slope within the rounding bound it reports (which decides where the
// delay view falls back to sums), for taps spread over the whole length,
// where the Taylor series' far terms weigh fully.
#include "graph/fir_zoom.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "dsp/error_free.hpp"
#include "graph/filter_views.hpp"
#include "graph/view_set.hpp"

namespace graph {
namespace {

struct Exact {
  std::complex<long double> value, slope;
};

// sum h(n) w^n and sum n h(n) w^n at w = e^(-j 2 pi f), the turns f n
// reduced without rounding.
Exact exact_at(const std::vector<double>& h, double f) {
  Exact r;
  for (std::size_t n = 0; n < h.size(); ++n) {
    if (h[n] == 0.0) continue;
    const auto [p, e] = dsp::two_product(f, static_cast<double>(n));
    const long double turns = static_cast<long double>(p - std::nearbyint(p)) + e;
    const std::complex<long double> w = std::polar(1.0L, -2 * std::numbers::pi_v<long double> * turns);
    r.value += static_cast<long double>(h[n]) * w;
    r.slope += static_cast<long double>(n) * h[n] * w;
  }
  return r;
}

TEST(FirZoom, ValuesAndSlopesWithinTheirReportedRounding) {
  struct Case {
    const char* taps;
    int32_t length;
    double lo, hi;
    bool logarithmic;
  };
  const std::vector<Case> cases = {
      {"random", 3001, 0.05, 0.15, false},  // evenly spaced: a chirp-z transform
      {"random", 3001, 0.0, 0.5, false},    // ... to both ends of the band
      {"random", 3000, 5e-4, 0.5, true},    // the bins of one FFT and Taylor series
      {"ends", 4097, 1e-3, 0.3, true},     {"ends", 4097, 0.2, 0.2001, false},
      {"ends", 65536, 5e-4, 0.5, true},  // long: a bound the offsets alone set
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (const Case& c : cases) {
    std::vector<double> h(static_cast<std::size_t>(c.length), 0.0);
    for (std::size_t n = 0; n < h.size(); ++n) {
      // "ends": a few taps at each end only, |n - c| near its largest.
      const bool kept = std::string(c.taps) == "random" || n < 16 || n + 16 >= h.size();
      if (kept) h[n] = uniform(random);
    }
    const std::vector<double> grid = frequency_grid(c.lo, c.hi, kViewPoints, c.logarithmic);
    const Spectrum s = fir_spectrum_at(h, grid, true);
    ASSERT_EQ(s.value.size(), grid.size());
    ASSERT_EQ(s.slope.size(), grid.size());
    const std::string name = std::string(c.taps) + " " + std::to_string(c.length) + " on " +
                             std::to_string(c.lo) + ".." + std::to_string(c.hi);
    for (std::size_t k = 0; k < grid.size(); k += 41) {
      const Exact e = exact_at(h, grid[k]);
      const auto value = std::complex<double>(e.value / static_cast<long double>(s.scale));
      const auto slope = std::complex<double>(e.slope / static_cast<long double>(s.scale));
      EXPECT_LE(std::abs(s.value[k] - value), s.value_error) << name << " at " << grid[k];
      EXPECT_LE(std::abs(s.slope[k] - slope), s.slope_error) << name << " at " << grid[k];
    }
    // The bound itself stays at the transforms' few units of rounding.
    double norm = 0.0;
    for (double v : h) norm += (v / s.scale) * (v / s.scale);
    EXPECT_LT(s.value_error, 1e-12 * std::sqrt(norm)) << name;
  }
}

}  // namespace
}  // namespace graph
