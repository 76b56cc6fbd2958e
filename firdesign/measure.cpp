#include "firdesign/measure.hpp"

#include <algorithm>
#include <cmath>

#include "firdesign/fft.hpp"
#include "firdesign/linear_phase.hpp"

namespace firdesign {
namespace {

constexpr double kPi = 3.141592653589793238462643383280;

}  // namespace

// A^(p) at f = k/L for k = 0 .. L/2, from the FFT of h(n) (n - M)^p:
// Z^(p)(f) = (-j 2 pi)^p e^{j 2 pi f M} F_p(k), A^(p) = Re Z^(p) (even
// symmetry) or Im Z^(p) (odd, where Z = j A).
std::vector<double> amplitude_grid(const std::vector<double>& h, Symmetry symmetry, size_t size, int power) {
  std::vector<Complex> buffer(size, Complex(0.0, 0.0));
  const double m = 0.5 * static_cast<double>(h.size() - 1);
  for (size_t n = 0; n < h.size(); ++n) buffer[n] = h[n] * std::pow(static_cast<double>(n) - m, power);
  fft(buffer);
  const Complex factor = power == 0   ? Complex(1.0, 0.0)
                         : power == 1 ? Complex(0.0, -2.0 * kPi)
                                      : Complex(-4.0 * kPi * kPi, 0.0);
  std::vector<double> out(size / 2 + 1);
  const auto two_l = static_cast<uint64_t>(2 * size);
  for (size_t k = 0; k <= size / 2; ++k) {
    // e^{j 2 pi k M / L}: the turns k (N-1) / (2L), reduced in integers.
    const uint64_t q = (static_cast<uint64_t>(k) * (h.size() - 1)) % two_l;
    const double a = kPi * static_cast<double>(q) / static_cast<double>(size);
    const Complex z = factor * Complex(std::cos(a), std::sin(a)) * buffer[k];
    out[k] = symmetry == Symmetry::Even ? z.real() : z.imag();
  }
  return out;
}

namespace {

double desired(const DesignBand& b, double f) {
  if (!(b.hi > b.lo)) return b.amp_lo;
  return b.amp_lo + (b.amp_hi - b.amp_lo) * (f - b.lo) / (b.hi - b.lo);
}

double slope_of(const DesignBand& b) { return b.hi > b.lo ? (b.amp_hi - b.amp_lo) / (b.hi - b.lo) : 0.0; }

double weight_at(const DesignBand& b, double f) {
  if (!b.weight_over_f) return b.weight;
  return f > 0.0 ? b.weight / f : 0.0;
}

// Takes one candidate point of the band into its measure.
void take(BandMeasure& m, const DesignBand& b, double f, double error) {
  const double e = std::abs(error);
  if (e > m.worst_deviation) m.worst_deviation = e, m.worst_at = f;
  const double d = std::abs(desired(b, f));
  if (d > 0.0) m.worst_relative = std::max(m.worst_relative, e / d);
  m.worst_weighted = std::max(m.worst_weighted, e * weight_at(b, f));
}

void finish(BandMeasure& m, const DesignBand& b) {
  if (b.amp_lo != 0.0 && b.amp_hi != 0.0) m.ripple_db = 20.0 * std::log10(1.0 + m.worst_relative);
  if (b.amp_lo == 0.0 && b.amp_hi == 0.0)
    m.attenuation_db = -20.0 * std::log10(std::max(m.worst_deviation, 1e-20));
}

}  // namespace

std::vector<BandMeasure> measure(const std::vector<double>& taps, Symmetry symmetry, Phase phase,
                                 const std::vector<DesignBand>& bands) {
  const size_t per_tap = phase == Phase::Linear ? 16 : 32;
  const size_t size = power_of_two_at_least(std::max<size_t>(512, per_tap * taps.size()));
  const double step = 1.0 / static_cast<double>(size);
  std::vector<double> value, slope, curvature;
  if (phase == Phase::Linear) {
    value = amplitude_grid(taps, symmetry, size, 0);
    slope = amplitude_grid(taps, symmetry, size, 1);
    curvature = amplitude_grid(taps, symmetry, size, 2);
  } else {
    std::vector<Complex> buffer(size, Complex(0.0, 0.0));
    for (size_t n = 0; n < taps.size(); ++n) buffer[n] = taps[n];
    fft(buffer);
    value.resize(size / 2 + 1);
    for (size_t k = 0; k <= size / 2; ++k) value[k] = std::abs(buffer[k]);
  }

  std::vector<BandMeasure> out;
  for (const DesignBand& b : bands) {
    BandMeasure m;
    const auto edge = [&](double f) {
      const double a = phase == Phase::Linear ? amplitude_at(taps, symmetry, f) : magnitude_at(taps, f);
      take(m, b, f, a - (phase == Phase::Linear ? desired(b, f) : std::abs(desired(b, f))));
    };
    edge(b.lo);
    edge(b.hi);
    const auto first = static_cast<size_t>(std::ceil(b.lo * static_cast<double>(size)));
    const auto last = std::min(size / 2, static_cast<size_t>(std::floor(b.hi * static_cast<double>(size))));
    const double s = slope_of(b);
    const auto error = [&](size_t k) {
      const double f = static_cast<double>(k) * step;
      return phase == Phase::Linear ? value[k] - desired(b, f) : value[k] - std::abs(desired(b, f));
    };
    for (size_t k = first; k <= last && first <= last; ++k) {
      const double e = error(k);
      const bool left_lower = k == first || std::abs(error(k - 1)) <= std::abs(e);
      const bool right_lower = k == last || std::abs(error(k + 1)) <= std::abs(e);
      const double f = static_cast<double>(k) * step;
      if (!(left_lower && right_lower)) {
        // Not a peak: only its weighted and relative values can matter.
        if (b.weight_over_f || b.amp_lo != b.amp_hi) take(m, b, f, e);
        continue;
      }
      double best = e, at = f;
      if (phase == Phase::Linear) {
        const double d1 = slope[k] - s, d2 = curvature[k];
        if (d2 != 0.0 && e * d2 < 0.0) {
          const double delta = std::clamp(-d1 / d2, -step, step);
          const double g = std::clamp(f + delta, b.lo, b.hi);
          const double dt = g - f;
          const double refined = e + d1 * dt + 0.5 * d2 * dt * dt;
          if (std::abs(refined) > std::abs(best)) best = refined, at = g;
        }
      } else if (k > first && k < last) {
        // The parabola through the peak and its neighbours.
        const double l = error(k - 1), r = error(k + 1);
        const double denom = l - 2.0 * e + r;
        if (denom != 0.0) {
          const double t = std::clamp(0.5 * (l - r) / denom, -1.0, 1.0);
          const double refined = e - 0.25 * (l - r) * t;
          if (std::abs(refined) > std::abs(best)) best = refined, at = f + t * step;
        }
      }
      take(m, b, at, best);
    }
    finish(m, b);
    out.push_back(m);
  }
  return out;
}

}  // namespace firdesign
