#include "coefgen/check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "coefgen/fir_spectrum.hpp"
#include "dsp/band_check.hpp"
#include "dsp/golden_section.hpp"

namespace coefgen {
namespace {

constexpr double kPi = std::numbers::pi;
// The attenuation a zero of the response is taken at: far beyond any
// requirement, and finite.
constexpr double kZeroAttenuationDb = 400.0;
// The deviation check's grid: pi k / kDeviationGrid, k = 0 .. kDeviationGrid.
constexpr uint64_t kDeviationGrid = 8192;

// |H|, the largest double standing for a response that overflows (a
// cascade of huge gains), so that no infinity or NaN reaches a report.
double magnitude(const Coefficients& c, double omega) {
  const double m = std::abs(response(c, omega));
  return std::isfinite(m) ? m : std::numeric_limits<double>::max();
}

struct Worst {
  double value = 0.0;
  double at = 0.0;
};

constexpr int kLargestGrid = 2048;

// The largest value of f over [from, to]: the grid values `grid` (f at
// from + i (to - from) / kLargestGrid, i = 0 .. kLargestGrid), then a
// golden-section search in the grid interval on each side of the grid's
// largest point.
template <typename F>
Worst largest_from_grid(F f, const std::vector<double>& grid, double from, double to) {
  const double step = (to - from) / kLargestGrid;
  Worst w{grid[0], from};
  for (int i = 1; i <= kLargestGrid; ++i) {
    const double omega = i == kLargestGrid ? to : from + i * step;
    const double v = grid[static_cast<std::size_t>(i)];
    if (v > w.value) w = {v, omega};
  }
  if (!(step > 0.0)) return w;
  const dsp::GoldenBracket g =
      dsp::golden_section_max(f, std::max(from, w.at - step), std::min(to, w.at + step), 60);
  if (g.f1 > w.value) w = {g.f1, g.x1};
  if (g.f2 > w.value) w = {g.f2, g.x2};
  return w;
}

// The same with the grid of f evaluated point by point.
template <typename F>
Worst largest(F f, double from, double to) {
  const double step = (to - from) / kLargestGrid;
  std::vector<double> grid(kLargestGrid + 1);
  for (int i = 0; i <= kLargestGrid; ++i)
    grid[static_cast<std::size_t>(i)] = f(i == kLargestGrid ? to : from + i * step);
  return largest_from_grid(f, grid, from, to);
}

// A dB figure for a report: a zero of the response on the unit circle in
// a passband, or a pole on it in a stopband, at kZeroAttenuationDb.
double finite_db(double db) { return std::isfinite(db) ? db : std::copysign(kZeroAttenuationDb, db); }

// The bands of the requirements, measured by the suite's whole-band check:
// the worst point of each band, to a proven bound, from the passbands'
// peak gain (a quantized cascade whose overall gain moved a little keeps
// its ripple and its stopband depth), and judged with the check's one
// tolerance.
void check_requirements(CheckResult& result, const Coefficients& q, const filter_file::FilterRequirements& r,
                        double fs) {
  std::vector<dsp::Biquad> sections;
  for (const Biquad& s : q.sections) sections.push_back({s.b, {1.0, s.a[0], s.a[1]}});
  const double top = fs / 2.0;
  const auto edge = [&](double e) { return std::min(e, top); };
  const double ws1 = edge(r.stop_edges()[0]), ws2 = edge(r.stop_edges()[1]);
  const double wp1 = edge(r.pass_edges()[0]), wp2 = edge(r.pass_edges()[1]);
  std::vector<dsp::Band> bands;
  switch (r.band) {
    case dsp::BandType::lowpass:
      bands = {{true, 0.0, wp1, false, true}, {false, ws1, top, true, false}};
      break;
    case dsp::BandType::highpass:
      bands = {{false, 0.0, ws1, false, true}, {true, wp1, top, true, false}};
      break;
    case dsp::BandType::bandpass:
      bands = {{false, 0.0, ws1, false, true}, {true, wp1, wp2, true, true}, {false, ws2, top, true, false}};
      break;
    case dsp::BandType::bandstop:
      bands = {{true, 0.0, wp1, false, true}, {false, ws1, ws2, true, true}, {true, wp2, top, true, false}};
      break;
  }
  // The figures to a millionth of a dB, beyond the digits reported.
  dsp::BandCheckTolerances tolerances;
  tolerances.band_db = 1e-6;
  const dsp::BandCheck c = dsp::check_bands(sections, bands, fs, r.as, r.ap, tolerances);
  const double to_omega = 2.0 * kPi / fs;
  result.peak_gain_db = finite_db(20.0 * c.log10_peak);
  result.peak_at = c.peak_frequency * to_omega;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    BandCheck band;
    band.passband = bands[i].passband;
    band.from = bands[i].lo * to_omega;
    band.to = bands[i].hi * to_omega;
    band.limit_db = band.passband ? r.ap : r.as;
    if (i < c.bands.size()) {
      band.attenuation_db = finite_db(c.bands[i].attenuation);
      band.at = c.bands[i].frequency * to_omega;
      band.meets = !c.bands[i].missed;
      band.proved = !c.bands[i].undecided;
    } else {
      // No finite peak to measure from: a pole on the circle in a
      // passband, or no response there at all.
      band.attenuation_db = band.passband ? kZeroAttenuationDb : -kZeroAttenuationDb;
      band.meets = false;
    }
    result.meets = result.meets && band.meets;
    result.bands.push_back(band);
  }
}

// The stopband of a response that has no requirements: the points of each
// run below 3 dB under the peak, less the transition on each side that
// borders the band near the peak (the fall down to its first local
// minimum). A response that falls all the way (a lowpass with no zero
// before pi) has no stopband.
std::vector<bool> stopband_points(const std::vector<double>& ref, const std::vector<bool>& near_peak) {
  const std::size_t n = ref.size();
  std::vector<bool> stop(n, false);
  std::size_t i = 0;
  while (i < n) {
    if (near_peak[i]) {
      ++i;
      continue;
    }
    std::size_t lo = i, hi = i;  // the run [lo, hi]
    while (hi + 1 < n && !near_peak[hi + 1]) ++hi;
    i = hi + 1;
    std::size_t from = lo, to = hi;
    if (lo > 0) {  // falling from the band on the left
      while (from < hi && ref[from + 1] <= ref[from]) ++from;
      if (from == hi && hi + 1 == n) continue;  // fell all the way to pi
    }
    if (hi + 1 < n) {  // and from the band on the right
      while (to > from && ref[to - 1] <= ref[to]) --to;
      if (to == lo && lo == 0) continue;  // fell all the way to 0
    }
    if (from >= to && lo > 0 && hi + 1 < n) continue;  // a notch, no floor
    for (std::size_t k = from; k <= to; ++k) stop[k] = true;
  }
  return stop;
}

// A level in dB relative to `peak`, finite.
double level_db(double magnitude, double peak) {
  if (!(magnitude > 0.0)) return -kZeroAttenuationDb;
  return std::clamp(20.0 * std::log10(magnitude / peak), -kZeroAttenuationDb, kZeroAttenuationDb);
}

// The highest level of c over the stopband points of the grid (step
// pi / kDeviationGrid), refined between the neighbours of the highest one
// (within the stopband), in dB relative to `peak`. An FIR filter's fine
// grid there comes from one chirp-z transform: those points are
// 2 pi k / L on a power-of-two grid L.
Worst stopband_level(const Coefficients& c, const std::vector<double>& grid, const std::vector<bool>& stop,
                     double peak, double step) {
  std::size_t best = 0;
  bool any = false;
  for (std::size_t k = 0; k < grid.size(); ++k) {
    if (stop[k] && (!any || grid[k] > grid[best])) {
      best = k;
      any = true;
    }
  }
  const double at = static_cast<double>(best) * step;
  const bool left = best > 0 && stop[best - 1], right = best + 1 < grid.size() && stop[best + 1];
  const double from = left ? at - step : at;
  const double to = right ? at + step : at;
  const auto f = [&](double omega) { return magnitude(c, omega); };
  Worst w;
  const uint64_t span = (left ? 1u : 0u) + (right ? 1u : 0u);
  if (!c.iir && span > 0) {
    const uint64_t per_step = kLargestGrid / span, first = best - (left ? 1u : 0u);
    const std::vector<double> fine =
        fir_zoom_magnitudes(c.taps, first * per_step, 2 * kDeviationGrid * per_step, kLargestGrid + 1);
    w = largest_from_grid(f, fine, from, to);
  } else {
    w = largest(f, from, to);
  }
  return {level_db(std::max(w.value, grid[best]), peak), w.value > grid[best] ? w.at : at};
}

void check_deviation(CheckResult& result, const Coefficients& reference, const Coefficients& q) {
  constexpr int kGrid = kDeviationGrid;
  const double step = kPi / kGrid;
  // An FIR filter's grid by one FFT of its taps, a cascade's point by point.
  const auto on_grid = [&](const Coefficients& c) {
    if (!c.iir) return fir_grid_magnitudes(c.taps, 2 * kDeviationGrid);
    std::vector<double> g(kGrid + 1);
    for (int i = 0; i <= kGrid; ++i) g[static_cast<std::size_t>(i)] = magnitude(c, i * step);
    return g;
  };
  const std::vector<double> ref = on_grid(reference), got = on_grid(q);
  double peak = 0.0;
  for (const double r : ref) peak = std::max(peak, r);
  result.reference_peak = peak;
  const double near_peak_level = peak * std::pow(10.0, -3.0 / 20.0);
  std::vector<bool> near_peak(ref.size());
  for (std::size_t i = 0; i < ref.size(); ++i) near_peak[i] = peak > 0.0 && ref[i] >= near_peak_level;
  for (int i = 0; i <= kGrid; ++i) {
    const double r = ref[static_cast<std::size_t>(i)], g = got[static_cast<std::size_t>(i)];
    const double omega = i * step;
    if (near_peak[static_cast<std::size_t>(i)]) {
      const double d = g > 0.0 ? std::fabs(20.0 * std::log10(g / r)) : kZeroAttenuationDb;
      if (d > result.near_peak_deviation_db) {
        result.near_peak_deviation_db = std::min(d, kZeroAttenuationDb);
        result.near_peak_at = omega;
      }
    } else if (std::fabs(g - r) > result.elsewhere_deviation) {  // finite: both are
      result.elsewhere_deviation = std::fabs(g - r);
      result.elsewhere_at = omega;
    }
  }
  const double magnitude_limit = peak * (1.0 - std::pow(10.0, -kDeviationLimitDb / 20.0));
  result.meets =
      result.near_peak_deviation_db <= kDeviationLimitDb && result.elsewhere_deviation <= magnitude_limit;

  // Each stopband keeps its depth: the quantized filter's highest level
  // there may rise by kDeviationLimitDb at most above the unquantized
  // filter's there (a deeper one is no fault), both from the unquantized
  // peak. The stopband that rose most is reported; a bandpass's two are
  // judged apart, so a shallow one cannot cover for a deep one that rose.
  const std::vector<bool> stop = stopband_points(ref, near_peak);
  double largest_rise = -std::numeric_limits<double>::max();
  for (std::size_t i = 0; peak > 0.0 && i < stop.size(); ++i) {
    if (!stop[i] || (i > 0 && stop[i - 1])) continue;
    std::vector<bool> band(stop.size(), false);  // the run of stopband points from i
    for (std::size_t k = i; k < stop.size() && stop[k]; ++k) band[k] = true;
    const Worst reference_level = stopband_level(reference, ref, band, peak, step);
    const Worst level = stopband_level(q, got, band, peak, step);
    const double rise = level.value - reference_level.value;
    if (rise <= largest_rise) continue;
    largest_rise = rise;
    result.with_stopband = true;
    result.reference_stopband_db = reference_level.value;
    result.reference_stopband_at = reference_level.at;
    result.stopband_db = level.value;
    result.stopband_at = level.at;
  }
  if (result.with_stopband) result.meets = result.meets && largest_rise <= kDeviationLimitDb;
}

}  // namespace

CheckResult check_filter(const Coefficients& reference, const Coefficients& quantized,
                         const std::optional<filter_file::FilterRequirements>& requirements, double fs) {
  CheckResult result;
  result.pole_modulus = largest_pole_modulus(quantized);
  result.stable = result.pole_modulus < kUnstableModulus;
  if (requirements && fs > 0.0) {
    result.with_requirements = true;
    check_requirements(result, quantized, *requirements, fs);
  } else {
    check_deviation(result, reference, quantized);
  }
  return result;
}

}  // namespace coefgen
