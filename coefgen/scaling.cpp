#include "coefgen/scaling.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace coefgen {
namespace {

constexpr double kPi = std::numbers::pi;

double gain(const std::vector<Biquad>& sections, std::size_t count, double omega) {
  return std::abs(cascade_response(sections, count, omega));
}

// The largest gain in [lo, hi] near a local maximum, by golden-section
// search: 60 steps narrow the interval to 1e-12 of its width.
double refine_peak(const std::vector<Biquad>& sections, std::size_t count, double lo, double hi) {
  const double r = (std::sqrt(5.0) - 1.0) / 2.0;
  double a = std::max(lo, 0.0), b = std::min(hi, kPi);
  double c = b - r * (b - a), d = a + r * (b - a);
  double fc = gain(sections, count, c), fd = gain(sections, count, d);
  for (int i = 0; i < 60; ++i) {
    if (fc > fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - r * (b - a);
      fc = gain(sections, count, c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + r * (b - a);
      fd = gain(sections, count, d);
    }
  }
  return std::max({fc, fd, gain(sections, count, lo), gain(sections, count, hi)});
}

}  // namespace

double peak_gain(const std::vector<Biquad>& sections, std::size_t count) {
  // A grid fine enough for all but the narrowest resonances, each point's
  // neighbourhood refined where the grid has a local maximum, and the pole
  // angles, where a resonance narrower than the grid lies.
  constexpr int kGrid = 8192;
  const double step = kPi / kGrid;
  std::vector<double> g(kGrid + 1);
  for (int i = 0; i <= kGrid; ++i) g[static_cast<std::size_t>(i)] = gain(sections, count, i * step);
  double peak = *std::max_element(g.begin(), g.end());
  for (int i = 0; i <= kGrid; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const bool left = i == 0 || g[k] >= g[k - 1];
    const bool right = i == kGrid || g[k] >= g[k + 1];
    if (left && right && g[k] > 0.5 * peak) {
      peak = std::max(peak, refine_peak(sections, count, (i - 1) * step, (i + 1) * step));
    }
  }
  for (const double angle : pole_angles(sections, count)) {
    peak = std::max(peak, refine_peak(sections, count, angle - step, angle + step));
  }
  return peak;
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

ScaledCascade scale_cascade(const std::vector<Biquad>& sections, Scaling scaling) {
  ScaledCascade out{sections, std::vector<double>(sections.size(), 1.0), {}};
  if (scaling == Scaling::None || sections.empty()) return out;
  auto norm = [&](std::size_t count) {
    return scaling == Scaling::Peak ? peak_gain(out.sections, count) : l2_norm(out.sections, count);
  };
  // Each factor is found on the sections already scaled, so the norm of
  // section k's partial cascade is that of the scaled filter.
  double product = 1.0;
  for (std::size_t k = 0; k + 1 < sections.size(); ++k) {
    const double n = norm(k + 1);
    const double factor = n > 0.0 && std::isfinite(n) ? 1.0 / n : 1.0;
    for (double& b : out.sections[k].b) b *= factor;
    out.factors[k] = factor;
    product *= factor;
  }
  const double last = 1.0 / product;
  for (double& b : out.sections.back().b) b *= last;
  out.factors.back() = last;
  for (std::size_t k = 0; k < sections.size(); ++k) out.norms.push_back(norm(k + 1));
  return out;
}

}  // namespace coefgen
