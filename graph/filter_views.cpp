#include "graph/filter_views.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "graph/filter_response.hpp"

namespace graph {
namespace {

using Complex = std::complex<double>;

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
// Responses are kept within this magnitude, so that every difference and
// sum the drawing forms of them stays finite.
constexpr double kLargest = 1e300;

// w = z^-1 = exp(-j 2 pi f).
Complex unit_delay(double f) { return std::polar(1.0, -2.0 * std::numbers::pi * f); }

double largest_magnitude(std::span<const double> c) {
  double m = 0.0;
  for (double v : c) m = std::max(m, std::fabs(v));
  return m;
}

// sum c_k w^k of the coefficients divided by their largest magnitude m (so
// no sum overflows whatever finite values the file holds), by Horner's
// rule.
Complex scaled_value(std::span<const double> c, double m, Complex w) {
  Complex v = 0.0;
  for (std::size_t k = c.size(); k-- > 0;) v = v * w + c[k] / m;
  return v;
}

struct ValueAndSlope {
  Complex value;  // sum c_k w^k / m
  Complex slope;  // sum k c_k w^k / m
};

ValueAndSlope scaled_value_and_slope(std::span<const double> c, double m, Complex w) {
  Complex v = 0.0;
  Complex s = 0.0;
  for (std::size_t k = c.size(); k-- > 0;) {
    v = v * w + c[k] / m;
    s = s * w + static_cast<double>(k) * c[k] / m;
  }
  return {v, s};
}

// log10 |sum c_k w^k|, -inf where it vanishes.
double log10_abs(std::span<const double> c, Complex w) {
  const double m = largest_magnitude(c);
  if (m == 0.0) return kMinusInfinity;
  const double a = std::abs(scaled_value(c, m, w));
  return a == 0.0 ? kMinusInfinity : std::log10(m) + std::log10(a);
}

// The polynomials of the filter: numerator and denominator of each section,
// or the one numerator of the FIR filter (denominators empty).
struct Polynomials {
  std::vector<std::span<const double>> numerators;
  std::vector<std::span<const double>> denominators;
};

Polynomials polynomials(const Filter& filter) {
  Polynomials p;
  if (filter.kind == FilterFileKind::Sections) {
    for (const Section& s : filter.sections) {
      p.numerators.emplace_back(s.data(), 3);
      p.denominators.emplace_back(s.data() + 3, 3);
    }
  } else {
    p.numerators.emplace_back(filter.taps);
  }
  return p;
}

double log10_magnitude(const Polynomials& p, Complex w) {
  double l = 0.0;
  for (const auto& num : p.numerators) {
    const double v = log10_abs(num, w);
    if (v == kMinusInfinity) return kMinusInfinity;
    l += v;
  }
  for (const auto& den : p.denominators) {
    // A denominator that vanishes (a pole exactly on the unit circle, at
    // this very frequency) counts as the smallest double: the point then
    // stands far above all others, never at infinity.
    const double v = log10_abs(den, w);
    l -= v == kMinusInfinity ? std::log10(std::numeric_limits<double>::denorm_min()) : v;
  }
  return l;
}

// The delay of one polynomial at omega, or nothing where the polynomial's
// value is below `zero` times the sum of its coefficients' magnitudes.
bool polynomial_delay(std::span<const double> c, double omega, double zero, double& delay) {
  const double m = largest_magnitude(c);
  if (m == 0.0) return false;
  const ValueAndSlope vs = scaled_value_and_slope(c, m, std::polar(1.0, -omega));
  double size = 0.0;
  for (double v : c) size += std::fabs(v) / m;
  if (!(std::abs(vs.value) > zero * size)) return false;
  delay = (vs.slope / vs.value).real();
  return std::isfinite(delay);
}

// The quotient's rounding error grows as the polynomial's value shrinks
// (relative to its coefficients): at 1e-13 it is 0/0 (a root on the unit
// circle, at this very frequency); from 1e-8 on it is below 1e-8.
constexpr double kVanishing = 1e-13;
constexpr double kConditioned = 1e-8;

double delay_of(std::span<const double> c, double omega) {
  double d = 0.0;
  if (polynomial_delay(c, omega, kVanishing, d)) return d;
  // A root on the circle delays by half a sample on either side of it
  // (however close): the mean of the two sides, taken as near as their
  // values are well above rounding (further out for a multiple root).
  for (const double aside : {1e-4, 1e-3, 1e-2}) {
    double below = 0.0;
    double above = 0.0;
    if (polynomial_delay(c, omega - aside, kConditioned, below) &&
        polynomial_delay(c, omega + aside, kConditioned, above)) {
      return 0.5 * (below + above);
    }
  }
  return 0.0;
}

double clamped(double v) {
  if (std::isnan(v)) return kLargest;
  return std::clamp(v, -kLargest, kLargest);
}

// The cascade (or FIR filter) run on x(n) = 1 at n = 0 (impulse) or at
// every n >= 0 (step), transposed direct form II per section in double.
std::vector<double> run(const Filter& filter, int32_t length, bool step) {
  const auto n = static_cast<std::size_t>(std::max(length, 0));
  std::vector<double> y(n, 0.0);
  if (filter.kind == FilterFileKind::Coefficients) {
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      const double h = k < filter.taps.size() ? filter.taps[k] : 0.0;
      sum = clamped(sum + h);
      y[k] = step ? sum : h;
    }
    return y;
  }
  struct State {
    double b0, b1, b2, a1, a2;
    double s1 = 0.0, s2 = 0.0;
  };
  std::vector<State> states;
  for (const Section& s : filter.sections) {
    const double a0 = s[3];
    states.push_back(State{s[0] / a0, s[1] / a0, s[2] / a0, s[4] / a0, s[5] / a0});
  }
  for (std::size_t k = 0; k < n; ++k) {
    double v = (step || k == 0) ? 1.0 : 0.0;
    for (State& st : states) {
      const double out = clamped(st.b0 * v + st.s1);
      st.s1 = clamped(st.b1 * v - st.a1 * out + st.s2);
      st.s2 = clamped(st.b2 * v - st.a2 * out);
      v = out;
    }
    y[k] = v;
  }
  return y;
}

}  // namespace

std::vector<double> frequency_grid(double lo, double hi, int32_t points, bool logarithmic) {
  const auto n = static_cast<std::size_t>(std::max(points, 2));
  std::vector<double> f(n);
  const bool log_axis = logarithmic && lo > 0.0 && hi > 0.0;
  const double a = log_axis ? std::log10(lo) : lo;
  const double b = log_axis ? std::log10(hi) : hi;
  for (std::size_t k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / static_cast<double>(n - 1);
    const double x = a + (b - a) * t;
    f[k] = log_axis ? std::pow(10.0, x) : x;
  }
  f.front() = lo;
  f.back() = hi;
  return f;
}

double log10_peak(const Filter& filter, std::span<const double> frequencies) {
  const Polynomials p = polynomials(filter);
  double peak = kMinusInfinity;
  for (int32_t k = 0; k < kResponsePoints; ++k) {
    const double f = 0.5 * static_cast<double>(k) / (kResponsePoints - 1);
    peak = std::max(peak, log10_magnitude(p, unit_delay(f)));
  }
  for (double f : frequencies) peak = std::max(peak, log10_magnitude(p, unit_delay(f)));
  return peak;
}

std::vector<double> level_db_at(const Filter& filter, std::span<const double> frequencies, double peak,
                                double floor_db) {
  const Polynomials p = polynomials(filter);
  std::vector<double> db(frequencies.size(), floor_db);
  if (peak == kMinusInfinity) return db;
  for (std::size_t k = 0; k < frequencies.size(); ++k) {
    const double relative = 20.0 * (log10_magnitude(p, unit_delay(frequencies[k])) - peak);
    db[k] = std::clamp(relative, floor_db, 0.0);
  }
  return db;
}

std::vector<double> phase_deg_at(const Filter& filter, std::span<const double> frequencies) {
  const Polynomials p = polynomials(filter);
  std::vector<double> phase(frequencies.size(), 0.0);
  constexpr double kTurn = 2.0 * std::numbers::pi;
  double previous_raw = 0.0;
  double unwrapped = 0.0;
  for (std::size_t k = 0; k < frequencies.size(); ++k) {
    const Complex w = unit_delay(frequencies[k]);
    double raw = 0.0;  // the sum of the sections' phases, each within one half turn
    for (const auto& num : p.numerators) {
      const double m = largest_magnitude(num);
      if (m > 0.0) raw += std::arg(scaled_value(num, m, w));
    }
    for (const auto& den : p.denominators) {
      const double m = largest_magnitude(den);
      if (m > 0.0) raw -= std::arg(scaled_value(den, m, w));
    }
    if (k == 0) {
      unwrapped = raw - kTurn * std::round(raw / kTurn);  // the principal value
    } else {
      const double step = raw - previous_raw;
      unwrapped += step - kTurn * std::round(step / kTurn);
    }
    previous_raw = raw;
    phase[k] = clamped(unwrapped * (180.0 / std::numbers::pi));
  }
  return phase;
}

std::vector<double> group_delay_at(const Filter& filter, std::span<const double> frequencies) {
  const Polynomials p = polynomials(filter);
  std::vector<double> delay(frequencies.size(), 0.0);
  for (std::size_t k = 0; k < frequencies.size(); ++k) {
    const double omega = 2.0 * std::numbers::pi * frequencies[k];
    double d = 0.0;
    for (const auto& num : p.numerators) d += delay_of(num, omega);
    for (const auto& den : p.denominators) d -= delay_of(den, omega);
    delay[k] = clamped(d);
  }
  return delay;
}

int32_t response_length(const Filter& filter) {
  if (filter.kind == FilterFileKind::Coefficients) {
    return std::clamp(static_cast<int32_t>(filter.taps.size()), 2, kMaxResponseSamples);
  }
  const std::vector<double> h = run(filter, kMaxResponseSamples, false);
  double peak = 0.0;
  for (double v : h) peak = std::max(peak, std::fabs(v));
  std::size_t last = 0;
  for (std::size_t k = 0; k < h.size(); ++k) {
    if (std::fabs(h[k]) >= kDecayedFraction * peak && peak > 0.0) last = k;
  }
  return std::max(static_cast<int32_t>(last) + 1, 2);
}

std::vector<double> impulse_response(const Filter& filter, int32_t length) {
  return run(filter, length, false);
}

std::vector<double> step_response(const Filter& filter, int32_t length) { return run(filter, length, true); }

}  // namespace graph
