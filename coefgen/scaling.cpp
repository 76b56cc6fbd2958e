#include "coefgen/scaling.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "dsp/golden_section.hpp"

namespace coefgen {
namespace {

constexpr double kPi = std::numbers::pi;

double gain(const std::vector<Biquad>& sections, std::size_t count, double omega) {
  const double g = std::abs(cascade_response(sections, count, omega));
  return std::isfinite(g) ? g : std::numeric_limits<double>::max();
}

// The largest gain in [lo, hi] near a local maximum, by golden-section
// search: 60 steps narrow the interval to 1e-12 of its width.
double refine_peak(const std::vector<Biquad>& sections, std::size_t count, double lo, double hi) {
  const auto at = [&](double omega) { return gain(sections, count, omega); };
  const dsp::GoldenBracket g = dsp::golden_section_max(at, std::max(lo, 0.0), std::min(hi, kPi), 60);
  return std::max({g.f1, g.f2, at(lo), at(hi)});
}

}  // namespace

namespace {

// A grid fine enough for all but the narrowest resonances: kGrid intervals
// over 0 to pi.
constexpr int kGrid = 8192;
constexpr double kStep = kPi / kGrid;

// The peak gain of the first `count` sections from their gains `g` on the
// grid: each local maximum's neighbourhood refined, and the pole angles,
// where a resonance narrower than the grid lies.
double peak_from_grid(const std::vector<double>& g, const std::vector<Biquad>& sections, std::size_t count) {
  double peak = *std::max_element(g.begin(), g.end());
  // The local maxima of the grid, the highest first: a resonance shows as
  // one of them. A handful is refined; a flat response has thousands.
  std::vector<int> maxima;
  for (int i = 0; i <= kGrid; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const bool left = i == 0 || g[k] >= g[k - 1];
    const bool right = i == kGrid || g[k] >= g[k + 1];
    if (left && right && g[k] > 0.5 * peak) maxima.push_back(i);
  }
  std::sort(maxima.begin(), maxima.end(),
            [&](int a, int b) { return g[static_cast<std::size_t>(a)] > g[static_cast<std::size_t>(b)]; });
  constexpr std::size_t kRefined = 16;
  for (std::size_t m = 0; m < maxima.size() && m < kRefined; ++m) {
    const int i = maxima[m];
    peak = std::max(peak, refine_peak(sections, count, (i - 1) * kStep, (i + 1) * kStep));
  }
  // A resonance can hide between grid points, but not from its pole's
  // angle: the gain there decides whether it is worth refining (each
  // refinement costs 60 evaluations of the whole partial cascade, and a
  // long cascade has many poles far below its peak).
  for (const double angle : pole_angles(sections, count)) {
    const double at_pole = gain(sections, count, angle);
    peak = std::max(peak, at_pole);
    if (at_pole > 0.5 * peak)
      peak = std::max(peak, refine_peak(sections, count, angle - kStep, angle + kStep));
  }
  return peak;
}

double magnitude_of(std::complex<double> h) {
  const double m = std::abs(h);
  return std::isfinite(m) ? m : std::numeric_limits<double>::max();
}

}  // namespace

double peak_gain(const std::vector<Biquad>& sections, std::size_t count) {
  std::vector<double> g(kGrid + 1);
  for (int i = 0; i <= kGrid; ++i) g[static_cast<std::size_t>(i)] = gain(sections, count, i * kStep);
  return peak_from_grid(g, sections, count);
}

double l2_norm(const std::vector<Biquad>& sections, std::size_t count) {
  // The energy of the impulse response, summed in blocks until a block
  // adds less than 1e-16 of the total (or 2^20 samples, for poles on the
  // circle).
  constexpr std::size_t kBlock = 4096;
  std::size_t length = kBlock;
  double energy = 0.0;
  for (;;) {
    const std::vector<double> h = impulse_response(sections, count, length);
    double total = 0.0, tail = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n) {
      total += h[n] * h[n];
      if (n + kBlock >= h.size()) tail += h[n] * h[n];
    }
    energy = total;
    if (tail <= 1e-16 * total || length >= (std::size_t{1} << 20) || !std::isfinite(total)) break;
    length *= 4;
  }
  return std::sqrt(energy);
}

namespace {

// The factors of the L2 scaling, in one pass over the cascade: the impulse
// response of the first k sections is that of the first k - 1 filtered by
// section k, so each partial cascade costs one section's work. The length
// covers the slowest pole's decay to 1e-9 of its start (energy to 1e-18),
// at most 2^20 samples.
std::vector<double> l2_factors(const std::vector<Biquad>& sections) {
  const double r = largest_pole_modulus(Coefficients{true, sections, {}});
  std::size_t length = 4096;
  if (r > 0.0 && r < 1.0) {
    const double decay = std::ceil(std::log(1e-9) / std::log(r));
    length = static_cast<std::size_t>(std::clamp(decay, 4096.0, 1048576.0)) + 64 * sections.size();
  } else if (r >= 1.0) {
    length = std::size_t{1} << 20;
  }
  std::vector<double> h(length, 0.0), factors;
  h[0] = 1.0;
  for (std::size_t k = 0; k + 1 < sections.size(); ++k) {
    const double n = std::sqrt(filter_in_place(sections[k], h));
    const double factor = n > 0.0 && std::isfinite(n) ? 1.0 / n : 1.0;
    for (double& v : h) v *= factor;
    factors.push_back(factor);
  }
  return factors;
}

}  // namespace

ScaledCascade scale_cascade(const std::vector<Biquad>& sections, Scaling scaling) {
  ScaledCascade out{sections, std::vector<double>(sections.size(), 1.0)};
  if (scaling == Scaling::None || sections.empty()) return out;
  // Each factor is found on the sections already scaled, so the norm of
  // section k's partial cascade is that of the scaled filter.
  const std::vector<double> l2 = scaling == Scaling::L2 ? l2_factors(sections) : std::vector<double>{};
  // For the peak: the response of the scaled partial cascade on the grid,
  // one section multiplied in at a time, so that a long cascade costs one
  // section's work per partial cascade on the grid.
  std::vector<std::complex<double>> partial(scaling == Scaling::Peak ? kGrid + 1 : 0, 1.0);
  std::vector<double> g(partial.size());
  double product = 1.0;
  for (std::size_t k = 0; k + 1 < sections.size(); ++k) {
    double factor = 1.0;
    if (scaling == Scaling::L2) {
      factor = l2[k];
    } else {
      const std::vector<Biquad> section{out.sections[k]};
      for (std::size_t i = 0; i < partial.size(); ++i) {
        partial[i] *= cascade_response(section, 1, static_cast<double>(i) * kStep);
        g[i] = magnitude_of(partial[i]);
      }
      const double n = peak_from_grid(g, out.sections, k + 1);
      factor = n > 0.0 && std::isfinite(n) ? 1.0 / n : 1.0;
      for (std::complex<double>& h : partial) h *= factor;
    }
    for (double& b : out.sections[k].b) b *= factor;
    out.factors[k] = factor;
    product *= factor;
  }
  const double last = 1.0 / product;
  for (double& b : out.sections.back().b) b *= last;
  out.factors.back() = last;
  // Gains beyond the range of double (no designer's, but a file may hold
  // anything) cannot be spread: the cascade is kept as it is.
  for (const Biquad& s : out.sections) {
    for (const double b : s.b) {
      if (!std::isfinite(b)) return {sections, std::vector<double>(sections.size(), 1.0)};
    }
  }
  return out;
}

}  // namespace coefgen
