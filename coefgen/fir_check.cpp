#include "coefgen/fir_check.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "coefgen/fir_spectrum.hpp"

namespace coefgen {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFloorDb = 400.0;  // the attenuation of an exact zero

// |H(e^(i omega))| by Horner's rule, the complex product written out as
// the library forms it ((a c - b d) + (a d + b c) i, no FMA), without its
// checks for infinities, which finite taps never reach.
double magnitude(const std::vector<double>& h, double omega) {
  const std::complex<double> w = std::polar(1.0, -omega);
  const double wr = w.real(), wi = w.imag();
  double re = 0.0, im = 0.0;
  for (auto it = h.rbegin(); it != h.rend(); ++it) {
    const double r = re * wr - im * wi + *it;
    im = re * wi + im * wr;
    re = r;
  }
  return std::abs(std::complex<double>(re, im));
}

}  // namespace

FirCheck check_fir_bands(const std::vector<double>& taps, const dsp::FirSpec& spec) {
  FirCheck check;
  std::size_t m = 16384;
  while (m < 64 * taps.size()) m *= 2;
  const std::vector<double> grid = fir_grid_magnitudes(taps, m);
  const double step = 2.0 * kPi / static_cast<double>(m);
  for (const dsp::FirBand& band : spec.bands) {
    FirBandResult r;
    r.band = band;
    r.stopband = band.amp_lo == 0.0 && band.amp_hi == 0.0;
    const double lo = 2.0 * kPi * band.lo / spec.fs, hi = 2.0 * kPi * band.hi / spec.fs;
    const auto amplitude = [&](double omega) {
      return hi > lo ? band.amp_lo + (band.amp_hi - band.amp_lo) * (omega - lo) / (hi - lo) : band.amp_lo;
    };
    // The badness of a point: |H| in a stopband, the ratio (A + D) / A in
    // a passband; larger is worse.
    const auto badness = [&](double omega, double g) {
      if (r.stopband) return g;
      const double a = amplitude(omega);
      return a > 0.0 ? (a + std::fabs(g - a)) / a : 1.0 + std::fabs(g);
    };
    std::vector<double> omegas{lo};
    for (std::size_t k = static_cast<std::size_t>(std::ceil(lo / step)); k < grid.size() && k * step <= hi;
         ++k)
      omegas.push_back(static_cast<double>(k) * step);
    omegas.push_back(hi);
    std::vector<double> values(omegas.size());
    for (std::size_t i = 0; i < omegas.size(); ++i) {
      const bool edge = i == 0 || i + 1 == omegas.size();
      const std::size_t k = static_cast<std::size_t>(std::llround(omegas[i] / step));
      values[i] = badness(omegas[i], edge ? magnitude(taps, omegas[i]) : grid[k]);
    }
    const double grid_worst = *std::max_element(values.begin(), values.end());
    double worst = grid_worst, worst_at = lo;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] == grid_worst) worst_at = omegas[i];
    }
    const double margin = std::pow(10.0, -0.1 / 20.0);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const bool peak =
          (i == 0 || values[i] >= values[i - 1]) && (i + 1 == values.size() || values[i] >= values[i + 1]);
      if (!peak || values[i] < margin * grid_worst) continue;
      // Golden-section search between the neighbours.
      double a = omegas[i == 0 ? 0 : i - 1], b = omegas[i + 1 == values.size() ? i : i + 1];
      const auto f = [&](double omega) { return badness(omega, magnitude(taps, omega)); };
      const double g = (std::sqrt(5.0) - 1.0) / 2.0;
      double x = b - g * (b - a), y = a + g * (b - a), fx = f(x), fy = f(y);
      for (int it = 0; it < 60; ++it) {
        if (fx > fy) {
          b = y;
          y = x;
          fy = fx;
          x = b - g * (b - a);
          fx = f(x);
        } else {
          a = x;
          x = y;
          fx = fy;
          y = a + g * (b - a);
          fy = f(y);
        }
      }
      if (fx > worst) worst = fx, worst_at = x;
      if (fy > worst) worst = fy, worst_at = y;
    }
    r.at = worst_at / (2.0 * kPi) * spec.fs;
    if (r.stopband) {
      r.worst_db = worst > 0.0 ? std::min(-20.0 * std::log10(worst), kFloorDb) : kFloorDb;
      r.meets = band.target != dsp::FirBand::Target::Attenuation || r.worst_db >= band.target_db;
    } else {
      r.worst_db = 20.0 * std::log10(worst);
      r.meets = band.target != dsp::FirBand::Target::Ripple || r.worst_db <= band.target_db;
    }
    check.meets = check.meets && r.meets;
    check.bands.push_back(r);
  }
  return check;
}

}  // namespace coefgen
