#include "graph/filter_views.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <thread>

#include "dsp/response.hpp"
#include "graph/filter_response.hpp"
#include "graph/fir_spectrum.hpp"
#include "graph/fir_zoom.hpp"
#include "graph/worker_threads.hpp"

namespace graph {
namespace {

using Complex = std::complex<double>;

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
// Responses are kept within this magnitude, so that every difference and
// sum the drawing forms of them stays finite.
constexpr double kLargest = 1e300;

// w = z^-1 = e^(-j 2 pi f), written about the nearer of +-1.
dsp::UnitPoint unit_delay(double f) { return dsp::unit_point(2.0 * std::numbers::pi * f); }

// A polynomial sum c_k w^k of the filter, its coefficients divided by the
// largest magnitude m among them, so that no sum overflows whatever finite
// values the file holds.
struct Scaled {
  std::vector<double> c;  // c_k / m
  double log10_m = 0.0;
  double size = 0.0;  // sum |c_k| / m
  bool zero = true;   // every coefficient is 0
};

Scaled scaled(std::span<const double> c) {
  Scaled s;
  double m = 0.0;
  for (double v : c) m = std::max(m, std::fabs(v));
  if (m == 0.0) return s;
  s.zero = false;
  s.log10_m = std::log10(m);
  for (double v : c) {
    s.c.push_back(v / m);
    s.size += std::fabs(v) / m;
  }
  return s;
}

// The polynomials of the filter: numerator and denominator of each section,
// or the one numerator of the FIR filter (denominators empty).
struct Polynomials {
  std::vector<Scaled> numerators;
  std::vector<Scaled> denominators;
  double log10_scale = 0.0;  // sum of the numerators' log10 m less the denominators'
};

Polynomials polynomials(const Filter& filter) {
  Polynomials p;
  if (filter.kind == FilterFileKind::Sections) {
    for (const Section& s : filter.sections) {
      p.numerators.push_back(scaled(std::span<const double>(s.data(), 3)));
      p.denominators.push_back(scaled(std::span<const double>(s.data() + 3, 3)));
    }
  } else {
    p.numerators.push_back(scaled(filter.taps));
  }
  for (const Scaled& n : p.numerators) p.log10_scale += n.log10_m;
  for (const Scaled& d : p.denominators) p.log10_scale -= d.log10_m;
  return p;
}

// sum c_k w^k at w = e^(-j theta), accurately about w = +-1
// (dsp/response.hpp), where the poles and zeros of sharp filters crowd.
Complex value(const Scaled& s, const dsp::UnitPoint& w) { return dsp::polynomial_at(s.c, w); }

double squared(Complex v) { return v.real() * v.real() + v.imag() * v.imag(); }

// log10 |H(w)| from the polynomials' values at w: the squared magnitudes multiplied with the exponent kept
// apart (so that no product of many sections overflows or underflows), and
// one logarithm at the end. -inf where a numerator vanishes.
double log10_magnitude(const Polynomials& p, std::span<const Complex> numerators,
                       std::span<const Complex> denominators) {
  double mantissa = 1.0;
  int64_t exponent = 0;  // of 2
  // Only a mantissa far from 1 is brought back: a factor lies between
  // 1e-100 and the square of the coefficients' sum (a numerator) or 1e100
  // (a denominator); one beyond that is applied after bringing it back.
  const auto renormalise = [&] {
    if (mantissa > 1e-150 && mantissa < 1e150) return;
    int e = 0;
    mantissa = std::frexp(mantissa, &e);
    exponent += e;
  };
  for (std::size_t i = 0; i < numerators.size(); ++i) {
    if (p.numerators[i].zero) return kMinusInfinity;
    const double n2 = squared(numerators[i]);
    if (n2 == 0.0) return kMinusInfinity;
    if (n2 < 1e-100) {
      int e = 0;
      mantissa = std::frexp(mantissa, &e);
      exponent += e;
    }
    mantissa *= n2;
    renormalise();
  }
  for (std::size_t i = 0; i < denominators.size(); ++i) {
    // A denominator that vanishes (a pole exactly on the unit circle, at
    // this very frequency) counts as the smallest double: the point then
    // stands far above all others, never at infinity.
    const double d2 = p.denominators[i].zero ? 0.0 : squared(denominators[i]);
    if (d2 == 0.0) {
      exponent += 2 * 1074;  // 1 / denorm_min^2
    } else {
      if (d2 < 1e-100) {
        int e = 0;
        mantissa = std::frexp(mantissa, &e);
        exponent += e;
      }
      mantissa /= d2;
      renormalise();
    }
  }
  return 0.5 * (std::log10(mantissa) + static_cast<double>(exponent) * std::log10(2.0)) + p.log10_scale;
}

// The delay Re(sum k c_k w^k / sum c_k w^k) of one polynomial, or nothing
// where its value is below `zero` times the sum of its coefficients'
// magnitudes.
bool polynomial_delay(const Scaled& s, Complex w, double zero, double& delay) {
  if (s.zero) return false;
  const double wr = w.real();
  const double wi = w.imag();
  double vr = 0.0, vi = 0.0, sr = 0.0, si = 0.0;
  if (s.c.size() == 3) {
    // A section's terms directly: value c0 + c1 w + c2 w^2, slope c1 w + 2 c2 w^2.
    const double w2r = wr * wr - wi * wi;
    const double w2i = 2.0 * wr * wi;
    sr = s.c[1] * wr + 2.0 * s.c[2] * w2r;
    si = s.c[1] * wi + 2.0 * s.c[2] * w2i;
    vr = s.c[0] + s.c[1] * wr + s.c[2] * w2r;
    vi = s.c[1] * wi + s.c[2] * w2i;
  }
  for (std::size_t k = s.c.size() == 3 ? 0 : s.c.size(); k-- > 0;) {
    const double r = vr * wr - vi * wi + s.c[k];
    vi = vr * wi + vi * wr;
    vr = r;
    const double q = sr * wr - si * wi + static_cast<double>(k) * s.c[k];
    si = sr * wi + si * wr;
    sr = q;
  }
  const double v2 = vr * vr + vi * vi;
  if (!(v2 > zero * zero * s.size * s.size)) return false;
  delay = (sr * vr + si * vi) / v2;  // Re(slope conj(value)) / |value|^2
  return std::isfinite(delay);
}

// The quotient's rounding error grows as the polynomial's value shrinks
// (relative to its coefficients): at 1e-13 it is 0/0 (a root on the unit
// circle, at this very frequency); from 1e-8 on it is below 1e-8.
constexpr double kVanishing = 1e-13;
constexpr double kConditioned = 1e-8;

double delay_of(const Scaled& s, double omega, Complex w) {
  double d = 0.0;
  if (polynomial_delay(s, w, kVanishing, d)) return d;
  // A root on the circle delays by half a sample on either side of it
  // (however close): the mean of the two sides, taken as near as their
  // values are well above rounding (further out for a multiple root).
  for (const double aside : {1e-4, 1e-3, 1e-2}) {
    double below = 0.0;
    double above = 0.0;
    if (polynomial_delay(s, std::polar(1.0, -(omega - aside)), kConditioned, below) &&
        polynomial_delay(s, std::polar(1.0, -(omega + aside)), kConditioned, above)) {
      return 0.5 * (below + above);
    }
  }
  return 0.0;
}

double clamped(double v) {
  if (std::fabs(v) <= kLargest) return v;
  return std::isnan(v) ? kLargest : std::copysign(kLargest, v);
}

// The points k = 0..count-1 in contiguous blocks over a few threads, when
// their work (terms: the polynomials' coefficients per point) pays for
// them. Each point is computed by the same code whichever block holds it,
// so the values do not depend on the split.
template <class Block>
void over_points(std::size_t count, std::size_t terms, Block block) {
  const std::size_t available = std::min<std::size_t>(usable_processors(), 4);
  const std::size_t threads = std::clamp<std::size_t>(count * terms / kTermsPerThread, 1, available);
  if (threads == 1) {
    block(std::size_t{0}, count);
    return;
  }
  std::vector<std::jthread> pool;
  const std::size_t size = (count + threads - 1) / threads;
  for (std::size_t start = size; start < count; start += size) {
    pool.push_back(
        worker_thread([&block, start, size, count] { block(start, std::min(start + size, count)); }));
  }
  block(std::size_t{0}, std::min(size, count));
  for (std::jthread& t : pool) t.join();
}

std::size_t terms(const Polynomials& p) {
  std::size_t n = 0;
  for (const Scaled& s : p.numerators) n += s.c.size();
  for (const Scaled& s : p.denominators) n += s.c.size();
  return n;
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

// The impulse and the step responses of a cascade in one pass: the two
// runs are independent chains through the sections, which the processor
// overlaps; each sample is computed by the very operations of run().
TimeResponses run_both(const Filter& filter, int32_t length) {
  if (filter.kind == FilterFileKind::Coefficients)
    return {run(filter, length, false), run(filter, length, true)};
  const auto n = static_cast<std::size_t>(std::max(length, 0));
  TimeResponses r{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
  struct State {
    double b0, b1, b2, a1, a2;
    double s1 = 0.0, s2 = 0.0;  // the impulse's run
    double t1 = 0.0, t2 = 0.0;  // the step's
  };
  std::vector<State> states;
  for (const Section& s : filter.sections) {
    const double a0 = s[3];
    states.push_back(State{s[0] / a0, s[1] / a0, s[2] / a0, s[4] / a0, s[5] / a0});
  }
  for (std::size_t k = 0; k < n; ++k) {
    double v = k == 0 ? 1.0 : 0.0;
    double u = 1.0;
    for (State& st : states) {
      const double out = clamped(st.b0 * v + st.s1);
      const double step_out = clamped(st.b0 * u + st.t1);
      st.s1 = clamped(st.b1 * v - st.a1 * out + st.s2);
      st.t1 = clamped(st.b1 * u - st.a1 * step_out + st.t2);
      st.s2 = clamped(st.b2 * v - st.a2 * out);
      st.t2 = clamped(st.b2 * u - st.a2 * step_out);
      v = out;
      u = step_out;
    }
    r.impulse[k] = v;
    r.step[k] = u;
  }
  return r;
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

std::vector<double> level_db_at(const Filter& filter, std::span<const double> frequencies, double floor_db) {
  return frequency_views_at(filter, frequencies, floor_db, true, false).level_db;
}

std::vector<double> phase_deg_at(const Filter& filter, std::span<const double> frequencies) {
  return frequency_views_at(filter, frequencies, kLevelFloorDb, false, true).phase_deg;
}

namespace {

// The phase in degrees unwrapped from its values within one turn: each step
// taken as the one of the 2 pi multiples that lies within half a turn of no
// change, from the principal value at the first point.
std::vector<double> unwrapped_degrees(const std::vector<double>& raw) {
  std::vector<double> phase(raw.size(), 0.0);
  constexpr double kTurn = 2.0 * std::numbers::pi;
  double unwrapped = 0.0;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    if (k == 0) {
      unwrapped = raw[k] - kTurn * std::round(raw[k] / kTurn);
    } else {
      const double step = raw[k] - raw[k - 1];
      unwrapped += step - kTurn * std::round(step / kTurn);
    }
    phase[k] = clamped(unwrapped * (180.0 / std::numbers::pi));
  }
  return phase;
}

// A long FIR filter goes by transforms: the standard grid by one of 4096
// points, any other grid of enough points by fir_spectrum_at (a few band
// edges by the sums).
bool by_spectrum(const Filter& filter, std::span<const double> frequencies) {
  return filter.kind == FilterFileKind::Coefficients &&
         filter.taps.size() > static_cast<std::size_t>(kPointwiseTaps) &&
         (standard_grid(frequencies) || frequencies.size() >= kZoomPoints);
}

Spectrum spectrum_of(const Filter& filter, std::span<const double> frequencies, bool slopes) {
  return standard_grid(frequencies) ? fir_spectrum(filter.taps)
                                    : fir_spectrum_at(filter.taps, frequencies, slopes);
}

// The delay of a long FIR filter from its transform's values and slopes:
// Re(slope conj(value)) / |value|^2; at a zero on the circle, as the sums
// take it.
std::vector<double> delay_from_spectrum(const Filter& filter, const Spectrum& s,
                                        std::span<const double> frequencies) {
  const Polynomials p = polynomials(filter);
  std::vector<double> delay(frequencies.size(), 0.0);
  const Scaled& h = p.numerators.front();
  std::vector<std::size_t> by_sums;
  for (std::size_t k = 0; k < frequencies.size(); ++k) {
    const double v2 = squared(s.value[k]);
    // The quotient's error from the transform's rounding. Where it could
    // reach 1e-9 of the delay (near a zero) the sums are no better (their
    // rounding grows as N, the transform's as log N) until the value
    // vanishes to their rounding: a root on the circle, where they take
    // the mean of its two sides.
    const double d = v2 > 0.0 ? (s.slope[k] * std::conj(s.value[k])).real() / v2 : 0.0;
    const double size = std::sqrt(v2);
    const double error = (s.slope_error * size + std::abs(s.slope[k]) * s.value_error) / v2;
    const bool vanishing = !(size > kVanishing * h.size);
    if (v2 > 0.0 && (error <= 1e-9 * std::max(1.0, std::fabs(d)) || !vanishing))
      delay[k] = clamped(d);
    else
      by_sums.push_back(k);
  }
  // Those points summed on a few threads, each the same whatever the split.
  over_points(by_sums.size(), h.c.size(), [&](std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
      const double omega = 2.0 * std::numbers::pi * frequencies[by_sums[i]];
      delay[by_sums[i]] = clamped(delay_of(h, omega, std::polar(1.0, -omega)));
    }
  });
  return delay;
}

}  // namespace

FrequencyViews frequency_views_at(const Filter& filter, std::span<const double> frequencies, double floor_db,
                                  bool level, bool phase, bool delay) {
  FrequencyViews out;
  if (level) out.level_db.assign(frequencies.size(), floor_db);
  std::vector<double> raw(phase ? frequencies.size() : 0, 0.0);  // the phase within one turn
  if (by_spectrum(filter, frequencies)) {
    // One transform of the taps for the three views.
    const Spectrum s = spectrum_of(filter, frequencies, delay);
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
      const double n2 = squared(s.value[k]);
      if (level && n2 > 0.0)
        out.level_db[k] = std::max(10.0 * std::log10(n2) + 20.0 * std::log10(s.scale), floor_db);
      if (phase) raw[k] = std::arg(s.value[k]);
    }
    if (phase) out.phase_deg = unwrapped_degrees(raw);
    if (delay) out.delay = delay_from_spectrum(filter, s, frequencies);
    return out;
  }
  if (delay) out.delay = group_delay_at(filter, frequencies);
  if (!level && !phase) return out;
  const Polynomials p = polynomials(filter);
  over_points(frequencies.size(), terms(p), [&](std::size_t first, std::size_t end) {
    // Each polynomial's value at the point, once for both views.
    std::vector<Complex> numerators(p.numerators.size());
    std::vector<Complex> denominators(p.denominators.size());
    for (std::size_t k = first; k < end; ++k) {
      const dsp::UnitPoint w = unit_delay(frequencies[k]);
      for (std::size_t i = 0; i < numerators.size(); ++i) {
        numerators[i] = p.numerators[i].zero ? Complex(0.0, 0.0) : value(p.numerators[i], w);
      }
      for (std::size_t i = 0; i < denominators.size(); ++i) {
        denominators[i] = p.denominators[i].zero ? Complex(0.0, 0.0) : value(p.denominators[i], w);
      }
      if (level) out.level_db[k] = std::max(20.0 * log10_magnitude(p, numerators, denominators), floor_db);
      if (!phase) continue;
      // The phase of the product of the numerators and the conjugate
      // denominators, kept near unit size; it differs from the sum of the
      // sections' phases by whole turns only, which the unwrapping removes.
      Complex product = 1.0;
      for (const Complex& v : numerators) {
        product *= v;
        const double size = std::max(std::fabs(product.real()), std::fabs(product.imag()));
        if (size > 0.0) product /= size;
      }
      for (const Complex& v : denominators) {
        product *= std::conj(v);
        const double size = std::max(std::fabs(product.real()), std::fabs(product.imag()));
        if (size > 0.0) product /= size;
      }
      raw[k] = std::arg(product);
    }
  });
  if (phase) out.phase_deg = unwrapped_degrees(raw);
  return out;
}

std::vector<double> group_delay_at(const Filter& filter, std::span<const double> frequencies) {
  if (by_spectrum(filter, frequencies))
    return delay_from_spectrum(filter, spectrum_of(filter, frequencies, true), frequencies);
  const Polynomials p = polynomials(filter);
  std::vector<double> delay(frequencies.size(), 0.0);
  over_points(frequencies.size(), terms(p), [&](std::size_t first, std::size_t end) {
    for (std::size_t k = first; k < end; ++k) {
      const double omega = 2.0 * std::numbers::pi * frequencies[k];
      const Complex w = std::polar(1.0, -omega);
      double d = 0.0;
      for (const Scaled& num : p.numerators) d += delay_of(num, omega, w);
      for (const Scaled& den : p.denominators) d -= delay_of(den, omega, w);
      delay[k] = clamped(d);
    }
  });
  return delay;
}

int32_t response_length(const Filter& filter) {
  if (filter.kind == FilterFileKind::Coefficients) {
    return std::clamp(static_cast<int32_t>(filter.taps.size()), 2, kMaxResponseSamples);
  }
  return response_length(run(filter, kMaxResponseSamples, false));
}

int32_t response_length(std::span<const double> h) {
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

TimeResponses time_responses(const Filter& filter, int32_t length) { return run_both(filter, length); }

}  // namespace graph
