#include "coefgen/scaling.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <unordered_map>

#include "dsp/golden_section.hpp"

namespace coefgen {
namespace {

constexpr double kPi = std::numbers::pi;

// The gains of the first `count` sections at the frequencies a search
// asks for. The product of the sections that are final (those the scaling
// has already fixed) is kept for each frequency, so that the next partial
// cascade, asked at the same frequency, costs one section: the sections
// are multiplied in the same order as from scratch, so the gain is the
// same to the bit.
class Gains {
 public:
  Gains(const std::vector<Biquad>& sections, std::size_t final_count)
      : sections_(sections), final_(final_count) {}
  void set_final(std::size_t count) { final_ = count; }

  double operator()(std::size_t count, double omega) {
    Prefix& p = prefixes_.try_emplace(omega, Prefix{std::polar(1.0, -omega), 1.0, 0}).first->second;
    const std::size_t kept = std::min(count, final_);
    while (p.count < kept) p.h *= section_response(sections_[p.count++], p.w);
    std::complex<double> h = p.h;
    for (std::size_t k = p.count; k < count && k < sections_.size(); ++k)
      h *= section_response(sections_[k], p.w);
    const double g = std::abs(h);
    return std::isfinite(g) ? g : std::numeric_limits<double>::max();
  }

 private:
  struct Prefix {
    std::complex<double> w;  // z^-1
    std::complex<double> h;  // the product of the first `count` sections
    std::size_t count;
  };
  const std::vector<Biquad>& sections_;
  std::size_t final_;
  std::unordered_map<double, Prefix> prefixes_;
};

// The largest gain in [lo, hi] near a local maximum, by golden-section
// search: 60 steps narrow the interval to 1e-12 of its width.
double refine_peak(Gains& gain, std::size_t count, double lo, double hi) {
  const auto at = [&](double omega) { return gain(count, omega); };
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
double peak_from_grid(const std::vector<double>& g, Gains& gain, const std::vector<Biquad>& sections,
                      std::size_t count) {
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
  // Each interval is refined once: real poles share the angles 0 and pi,
  // and a grid maximum at either end is the interval of such a pole.
  std::vector<std::pair<double, double>> refined;
  auto refine = [&](double lo, double hi) {
    const std::pair<double, double> interval{lo, hi};
    if (std::find(refined.begin(), refined.end(), interval) != refined.end()) return;
    refined.push_back(interval);
    peak = std::max(peak, refine_peak(gain, count, lo, hi));
  };
  for (std::size_t m = 0; m < maxima.size() && m < kRefined; ++m) {
    const int i = maxima[m];
    refine((i - 1) * kStep, (i + 1) * kStep);
  }
  // A resonance can hide between grid points, but not from its pole's
  // angle: the gain there decides whether it is worth refining (each
  // refinement costs 60 evaluations of the whole partial cascade, and a
  // long cascade has many poles far below its peak). Poles at the same
  // angle (every real pole lies at 0 or pi) are looked at once.
  std::vector<double> seen;
  for (const double angle : pole_angles(sections, count)) {
    if (std::find(seen.begin(), seen.end(), angle) != seen.end()) continue;
    seen.push_back(angle);
    const double at_pole = gain(count, angle);
    peak = std::max(peak, at_pole);
    if (at_pole > 0.5 * peak) refine(angle - kStep, angle + kStep);
  }
  return peak;
}

double magnitude_of(std::complex<double> h) {
  const double m = std::abs(h);
  return std::isfinite(m) ? m : std::numeric_limits<double>::max();
}

}  // namespace

double peak_gain(const std::vector<Biquad>& sections, std::size_t count) {
  Gains gain(sections, sections.size());
  std::vector<double> g(kGrid + 1);
  for (int i = 0; i <= kGrid; ++i) g[static_cast<std::size_t>(i)] = gain(count, i * kStep);
  return peak_from_grid(g, gain, sections, count);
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
  std::vector<std::complex<double>> w(partial.size());  // e^(-i omega) on the grid
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = std::polar(1.0, -(static_cast<double>(i) * kStep));
  Gains gains(out.sections, 0);
  double product = 1.0;
  for (std::size_t k = 0; k + 1 < sections.size(); ++k) {
    double factor = 1.0;
    if (scaling == Scaling::L2) {
      factor = l2[k];
    } else {
      for (std::size_t i = 0; i < partial.size(); ++i) {
        partial[i] *= section_response(out.sections[k], w[i]);
        g[i] = magnitude_of(partial[i]);
      }
      gains.set_final(k);
      const double n = peak_from_grid(g, gains, out.sections, k + 1);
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
