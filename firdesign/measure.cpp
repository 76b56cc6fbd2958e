#include "firdesign/measure.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/error_free.hpp"
#include "firdesign/fft.hpp"
#include "firdesign/linear_phase.hpp"
#include "remez/near_floor.hpp"

namespace firdesign {
namespace {

constexpr double kPi = 3.141592653589793238462643383280;
constexpr size_t kPointsPerTap = 8;
constexpr int kMaxOrder = 16;  // Taylor terms at most: (pi/16)^16 / 16! is 1e-25
// A band whose deviation on the grid is below this part of max|A| is
// measured from grids in double-double: there the rounding of the FFTs in
// double (some 1e-16 of max|A|) would be a visible part of what it measures.
constexpr double kDeepBelow = 1e-9;
// What the double-double grids cannot tell apart (their rounding, a few
// 1e-31 of max|A|, with a wide margin).
constexpr double kDeepFloor = 1e-28;

using dsp::DoubleDouble;

DoubleDouble dd(double v) { return {v, 0.0}; }
DoubleDouble dd_negated(DoubleDouble a) { return {-a.hi, -a.lo}; }
DoubleDouble dd_difference(DoubleDouble a, DoubleDouble b) { return dsp::dd_sum(a, dd_negated(b)); }

// a / b: the quotient of the leading parts, then one correction from the
// exact remainder a - q b.
DoubleDouble dd_quotient(DoubleDouble a, DoubleDouble b) {
  const double q = a.hi / b.hi;
  const DoubleDouble r = dd_difference(a, dsp::dd_product(b, dd(q)));
  const auto [h, l] = dsp::fast_two_sum(q, r.hi / b.hi);
  return {h, l};
}

struct DdComplex {
  DoubleDouble re, im;
};

DdComplex operator+(DdComplex a, DdComplex b) { return {dsp::dd_sum(a.re, b.re), dsp::dd_sum(a.im, b.im)}; }
DdComplex operator-(DdComplex a, DdComplex b) {
  return {dd_difference(a.re, b.re), dd_difference(a.im, b.im)};
}
DdComplex operator*(DdComplex a, DdComplex b) {
  using dsp::dd_product;
  return {dd_difference(dd_product(a.re, b.re), dd_product(a.im, b.im)),
          dsp::dd_sum(dd_product(a.re, b.im), dd_product(a.im, b.re))};
}
DdComplex conjugate(DdComplex a) { return {a.re, dd_negated(a.im)}; }

// The radix-2 transform of fft.cpp in double-double, X(k) = sum x(n)
// e^{-j 2 pi k n / L}, w(k) = e^{-j 2 pi k / L} for k < L/2.
template <typename Twiddle>
void dd_fft(std::vector<DdComplex>& x, const Twiddle& w) {
  const size_t size = x.size();
  bit_reversal_order(x);
  for (size_t half = 1; half < size; half *= 2) {
    const size_t stride = size / (2 * half);
    for (size_t start = 0; start < size; start += 2 * half)
      for (size_t k = 0; k < half; ++k) {
        const DdComplex a = x[start + k], b = x[start + k + half] * w(k * stride);
        x[start + k] = a + b;
        x[start + k + half] = a - b;
      }
  }
}

// The Taylor grids of taylor_grids in double-double, p = 0 .. count - 1:
// the same sequences and transforms, the angles pi t / L of the twiddles
// and of the turns e^{j pi k (N-1) / L} from one table of cosines
// (sin a = cos(pi/2 - a), cos even), so every value is the taps' own to a
// few units of 2^-104 of max|A|. Kept whole for p = 0 and 1 (A and A',
// from which D and its slope are taken before any rounding), rounded into
// `grids` for p >= 2 at k = first .. last (A^(p) = E^(p) there: the
// rounding is relative to the error's own derivatives).
struct DeepGrids {
  std::vector<DoubleDouble> value, slope;  // p = 0 and 1, k = 0 .. L/2
};

DeepGrids deep_taylor_grids(const std::vector<double>& h, Symmetry symmetry, size_t size, int count,
                            const std::vector<std::pair<size_t, size_t>>& ranges,
                            std::vector<std::vector<double>>& grids) {
  const std::vector<DoubleDouble> cosines = remez::chebyshev_cosines(size);  // cos(pi t / L), t < 2L
  const auto cos_of = [&](size_t t) { return cosines[t % (2 * size)]; };
  const auto sin_of = [&](size_t t) {  // sin(pi t / L) = cos(pi (L/2 - t) / L)
    const size_t q = t % (2 * size);
    return cosines[q <= size / 2 ? size / 2 - q : q - size / 2];
  };
  const auto w = [&](size_t k) { return DdComplex{cos_of(2 * k), dd_negated(sin_of(2 * k))}; };
  const auto half = size / 2;
  const auto two_l = static_cast<uint64_t>(2 * size);
  const auto turn = [&](size_t k) {
    const auto q = static_cast<size_t>((static_cast<uint64_t>(k) * (h.size() - 1)) % two_l);
    return DdComplex{cos_of(q), sin_of(q)};
  };
  // x_p(n) = h(n) (2 pi tau (n - M))^p / p!, 2 pi tau = pi / L, each from
  // the one before; (n - M) / L is exact in double.
  const DoubleDouble pi{3.141592653589793116, 1.2246467991473532e-16};
  const double m = 0.5 * static_cast<double>(h.size() - 1);
  std::vector<DoubleDouble> x(h.size()), sequence(h.size());
  for (size_t n = 0; n < h.size(); ++n) {
    x[n] = dsp::dd_product(pi, dd((static_cast<double>(n) - m) / static_cast<double>(size)));
    sequence[n] = dd(h[n]);
  }
  int power = 0;
  const auto next = [&]() {
    ++power;
    for (size_t n = 0; n < h.size(); ++n)
      sequence[n] = dd_quotient(dsp::dd_product(sequence[n], x[n]), dd(static_cast<double>(power)));
  };
  DeepGrids out{std::vector<DoubleDouble>(half + 1), std::vector<DoubleDouble>(half + 1)};
  std::vector<DdComplex> buffer(size);
  const DoubleDouble one_half = dd(0.5);
  for (int p = 0; p < count; p += 2) {
    const bool pair = p + 1 < count;
    std::fill(buffer.begin(), buffer.end(), DdComplex{});
    for (size_t n = 0; n < h.size(); ++n) buffer[n].re = sequence[n];
    if (pair) {
      next();
      for (size_t n = 0; n < h.size(); ++n) buffer[n].im = sequence[n];
    }
    if (p + 2 < count) next();
    dd_fft(buffer, w);
    for (int j = p; j < p + (pair ? 2 : 1); ++j) {
      const auto grid_value = [&](size_t k) {
        const DdComplex z = buffer[k], v = conjugate(buffer[(size - k) % size]);
        // X_p = (z + v) / 2, X_{p+1} = -j (z - v) / 2.
        DdComplex c = j == p ? z + v : z - v;
        if (j != p) c = {c.im, dd_negated(c.re)};
        c = turn(k) * DdComplex{dsp::dd_product(c.re, one_half), dsp::dd_product(c.im, one_half)};
        for (int r = 0; r < j % 4; ++r) c = {c.im, dd_negated(c.re)};  // times -j, j mod 4 times
        return symmetry == Symmetry::Even ? c.re : c.im;
      };
      if (j < 2) {
        std::vector<DoubleDouble>& g = j == 0 ? out.value : out.slope;
        for (size_t k = 0; k <= half; ++k) g[k] = grid_value(k);
      } else {
        for (const auto& [first, last] : ranges)
          for (size_t k = first; k <= last; ++k) grids[static_cast<size_t>(j)][k] = grid_value(k).hi;
      }
    }
  }
  return out;
}

}  // namespace

// A^(p) at f = k/L for k = 0 .. L/2, from the FFT of h(n) (n - M)^p:
// Z^(p)(f) = (-j 2 pi)^p e^{j 2 pi f M} F_p(k), A^(p) = Re Z^(p) (even
// symmetry) or Im Z^(p) (odd, where Z = j A).
std::vector<double> amplitude_grid(const std::vector<double>& h, Symmetry symmetry, size_t size, int power) {
  std::vector<std::vector<double>> g = taylor_grids(h, symmetry, size, power + 1, 1.0, power);
  double factorial = 1.0;
  for (int p = 2; p <= power; ++p) factorial *= p;
  for (double& v : g[static_cast<size_t>(power)]) v *= factorial;
  return std::move(g[static_cast<size_t>(power)]);
}

// The grids c_p(k) = A^(p)(k/L) tau^p / p!, p < count: the FFTs of the
// real sequences x_p(n) = h(n) (2 pi tau (n - M))^p / p!, two to a complex
// transform (x_p + j x_{p+1}, parted by conjugate symmetry), then
// c_p = (-j)^p e^{j 2 pi k M / L} X_p(k), its real (even) or imaginary
// (odd) part.
std::vector<std::vector<double>> taylor_grids(const std::vector<double>& h, Symmetry symmetry, size_t size,
                                              int count, double tau, int first) {
  const std::vector<Complex> twiddles = fft_twiddles(size);
  const double m = 0.5 * static_cast<double>(h.size() - 1);
  const auto half = size / 2;
  // e^{j 2 pi k M / L}: the turns k (N-1) / (2L), reduced in integers.
  std::vector<Complex> turn(half + 1);
  const auto two_l = static_cast<uint64_t>(2 * size);
  for (size_t k = 0; k <= half; ++k) {
    const uint64_t q = (static_cast<uint64_t>(k) * (h.size() - 1)) % two_l;
    const double a = kPi * static_cast<double>(q) / static_cast<double>(size);
    turn[k] = Complex(std::cos(a), std::sin(a));
  }
  const auto sequence = [&](int p, size_t n) {
    double v = h[n];
    const double x = 2.0 * kPi * tau * (static_cast<double>(n) - m);
    for (int i = 1; i <= p; ++i) v *= x / i;
    return v;
  };
  std::vector<std::vector<double>> out(static_cast<size_t>(count));
  for (int p = first; p < count; ++p) out[static_cast<size_t>(p)].resize(half + 1);
  std::vector<Complex> buffer(size);
  for (int p = first; p < count; p += 2) {
    const bool pair = p + 1 < count;
    std::fill(buffer.begin(), buffer.end(), Complex(0.0, 0.0));
    for (size_t n = 0; n < h.size(); ++n)
      buffer[n] = Complex(sequence(p, n), pair ? sequence(p + 1, n) : 0.0);
    fft(buffer, twiddles);
    for (int j = p; j < p + (pair ? 2 : 1); ++j) {
      // (-j)^j: 1, -j, -1, j.
      const Complex rotate[4] = {Complex(1.0, 0.0), Complex(0.0, -1.0), Complex(-1.0, 0.0),
                                 Complex(0.0, 1.0)};
      for (size_t k = 0; k <= half; ++k) {
        const Complex z = buffer[k], w = std::conj(buffer[(size - k) % size]);
        const Complex x = j == p ? 0.5 * (z + w) : Complex(0.0, -0.5) * (z - w);
        const Complex c = rotate[j % 4] * turn[k] * x;
        out[static_cast<size_t>(j)][k] = symmetry == Symmetry::Even ? c.real() : c.imag();
      }
    }
  }
  return out;
}

namespace {

double desired(const DesignBand& b, double f) {
  if (!(b.hi > b.lo)) return b.amp_lo;
  return b.amp_lo + (b.amp_hi - b.amp_lo) * (f - b.lo) / (b.hi - b.lo);
}

// The same in double-double: a sloped band's D(f) rounded to double errs
// by some 1e-16 of its amplitude, which a deep band cannot afford.
DoubleDouble desired_dd(const DesignBand& b, double f) {
  if (!(b.hi > b.lo) || b.amp_hi == b.amp_lo) return dd(b.amp_lo);
  const auto exact_difference = [](double x, double y) {
    const auto [s, e] = dsp::two_sum(x, -y);
    return DoubleDouble{s, e};
  };
  const DoubleDouble rise = dsp::dd_product(exact_difference(b.amp_hi, b.amp_lo), exact_difference(f, b.lo));
  return dsp::dd_sum(dd(b.amp_lo), dd_quotient(rise, exact_difference(b.hi, b.lo)));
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

// The error polynomial of a cell, P(u) = sum d_p u^p on u in [-1, 1].
struct CellPolynomial {
  std::array<double, kMaxOrder> d{};
  int order = 0;  // the number of coefficients
};

// P(mid + half u) from the coefficients of P(s): a Taylor shift by mid
// (repeated synthetic division), then the scaling.
CellPolynomial rescaled(const CellPolynomial& c, double mid, double half) {
  CellPolynomial r = c;
  for (int i = 0; i + 1 < r.order; ++i)
    for (int j = r.order - 2; j >= i; --j)
      r.d[static_cast<size_t>(j)] += mid * r.d[static_cast<size_t>(j + 1)];
  double scale = 1.0;
  for (int p = 0; p < r.order; ++p) r.d[static_cast<size_t>(p)] *= scale, scale *= half;
  return r;
}

struct CellExtreme {
  double u = 0.0, value = 0.0;  // where |P| is largest as far as found, and P there
  double bound = 0.0;           // max |P| on [-1, 1] is at most this
};

// The quadratic part q(u) = d0 + d1 u + d2 u^2 has its largest |q| at an
// end or at its vertex; the rest of P is at most the sum of |d_p|, p >= 3.
CellExtreme extreme_of(const CellPolynomial& c) {
  const auto q = [&](double u) { return c.d[0] + u * (c.d[1] + u * c.d[2]); };
  double best_u = -1.0, best = std::abs(q(-1.0));
  if (std::abs(q(1.0)) > best) best_u = 1.0, best = std::abs(q(1.0));
  if (c.d[2] != 0.0) {
    const double v = -c.d[1] / (2.0 * c.d[2]);
    if (std::abs(v) < 1.0 && std::abs(q(v)) > best) best_u = v, best = std::abs(q(v));
  }
  double tail = 0.0, value = 0.0;
  for (int p = c.order - 1; p >= 0; --p) {
    if (p >= 3) tail += std::abs(c.d[static_cast<size_t>(p)]);
    value = value * best_u + c.d[static_cast<size_t>(p)];
  }
  return {best_u, value, best + tail};
}

std::vector<BandMeasure> measure_magnitude(const std::vector<double>& taps,
                                           const std::vector<DesignBand>& bands);

}  // namespace

std::vector<BandMeasure> measure(const std::vector<double>& taps, Symmetry symmetry, Phase phase,
                                 const std::vector<DesignBand>& bands) {
  if (phase == Phase::Minimum) return measure_magnitude(taps, bands);
  const size_t size = power_of_two_at_least(std::max<size_t>(512, kPointsPerTap * taps.size()));
  const double tau = 0.5 / static_cast<double>(size);  // each grid point's cell: f_k +- tau
  const auto half = size / 2;
  // Bernstein: A is of exponential type sigma = pi (N - 1) in f, so
  // |A^(p)| <= sigma^p max|A|; max|A| <= G / (1 - (sigma tau)^2 / 2), G the
  // grid's largest |A| (the true maximum is within tau of a grid point,
  // where A' = 0 and |A''| <= sigma^2 max|A|).
  const double st = kPi * static_cast<double>(taps.size() - 1) * tau;  // at most pi / 16
  int order = 6;
  std::vector<std::vector<double>> c = taylor_grids(taps, symmetry, size, order, tau, 0);
  double grid_max = 0.0;
  for (double v : c[0]) grid_max = std::max(grid_max, std::abs(v));
  const double amplitude_max = grid_max / (1.0 - 0.5 * st * st);

  std::vector<BandMeasure> out(bands.size());
  std::vector<size_t> firsts, lasts;
  std::vector<bool> deep;
  double smallest = 1e300;  // the smallest band's grid worst: the remainder must stay well under it
  for (size_t i = 0; i < bands.size(); ++i) {
    const DesignBand& b = bands[i];
    BandMeasure& m = out[i];
    firsts.push_back(static_cast<size_t>(std::max(0.0, std::floor(b.lo * static_cast<double>(size)))));
    lasts.push_back(std::min(half, static_cast<size_t>(std::ceil(b.hi * static_cast<double>(size)))));
    double worst = m.worst_deviation;
    for (size_t k = firsts[i]; k <= lasts[i]; ++k) {
      const double f = static_cast<double>(k) / static_cast<double>(size);
      if (f >= b.lo && f <= b.hi) worst = std::max(worst, std::abs(c[0][k] - desired(b, f)));
    }
    smallest = std::min(smallest, worst);
    deep.push_back(worst < kDeepBelow * amplitude_max);
  }
  // The Taylor remainder of order `order`: (sigma tau)^order / order! max|A|;
  // the order grows until it is a small part of the 0.01 dB decision.
  const auto remainder = [&](int p) {
    double r = amplitude_max;
    for (int i = 1; i <= p; ++i) r *= st / i;
    return r;
  };
  const double decision = std::pow(10.0, kDecisionDb / 20.0) - 1.0;
  int needed = order;
  while (needed < kMaxOrder && remainder(needed) > decision / 16.0 * smallest) ++needed;
  if (needed > order) {
    std::vector<std::vector<double>> more = taylor_grids(taps, symmetry, size, needed, tau, order);
    for (int p = order; p < needed; ++p) c.push_back(std::move(more[static_cast<size_t>(p)]));
    order = needed;
  }
  const double r_max = remainder(order);
  // The deep bands' grids, every order in double-double (the double grids
  // stay for the others: the deep path costs some ten times their time).
  std::vector<std::pair<size_t, size_t>> deep_ranges;
  for (size_t i = 0; i < bands.size(); ++i)
    if (deep[i]) deep_ranges.emplace_back(firsts[i], lasts[i]);
  DeepGrids cd;
  if (!deep_ranges.empty()) cd = deep_taylor_grids(taps, symmetry, size, order, deep_ranges, c);

  for (size_t i = 0; i < bands.size(); ++i) {
    const DesignBand& b = bands[i];
    BandMeasure& m = out[i];
    const double s = slope_of(b);
    // The cell of grid point k, clipped to the band, as P(s) in s = (f - f_k) / tau.
    struct Cell {
      CellPolynomial p;
      double f = 0.0, lo = 0.0, hi = 0.0;
    };
    const auto cell = [&](size_t k) {
      Cell e;
      e.f = static_cast<double>(k) / static_cast<double>(size);
      e.lo = std::max(-1.0, (b.lo - e.f) / tau);
      e.hi = std::min(1.0, (b.hi - e.f) / tau);
      e.p.order = order;
      for (int p = 0; p < order; ++p) e.p.d[static_cast<size_t>(p)] = c[static_cast<size_t>(p)][k];
      if (deep[i]) {
        // A - D and A' tau - s tau before the rounding to double: the
        // coefficients are the error's own, small, to their last digits.
        e.p.d[0] = dd_difference(cd.value[k], desired_dd(b, e.f)).hi;
        e.p.d[1] = dsp::dd_sum(cd.slope[k], dd(-s * tau)).hi;
        return e;
      }
      e.p.d[0] -= desired(b, e.f);
      e.p.d[1] -= s * tau;
      return e;
    };
    // Examines [lo, hi] of a cell: its found extreme goes into the measure;
    // returns the bound of its |P|, halving the piece while the bound is
    // above `slack` (at most `depth` times).
    // The halvings of a band are at most 8 per cell in all: a bound that
    // still cannot be met (a band at the FFTs' rounding) stays as found.
    size_t budget = 8 * (lasts[i] + 1 - firsts[i]);
    const auto examine = [&](auto& self, const Cell& e, double lo, double hi, double slack,
                             int depth) -> double {
      const double mid = 0.5 * (lo + hi), halfwidth = 0.5 * (hi - lo);
      const CellExtreme x = extreme_of(rescaled(e.p, mid, halfwidth));
      take(m, b, e.f + (mid + halfwidth * x.u) * tau, x.value);
      if (x.bound <= slack || depth == 0 || budget == 0) return x.bound;
      --budget;
      return std::max(self(self, e, lo, mid, slack, depth - 1), self(self, e, mid, hi, slack, depth - 1));
    };
    std::vector<double> bounds(lasts[i] + 1 - firsts[i], 0.0);
    for (size_t k = firsts[i]; k <= lasts[i]; ++k) {
      const Cell e = cell(k);
      if (e.lo <= e.hi) bounds[k - firsts[i]] = examine(examine, e, e.lo, e.hi, 1e300, 0);
    }
    // Where a cell's bound could exceed the worst found by more than the
    // decision allows, its cell is halved until it cannot.
    double bound = 0.0;
    for (size_t k = firsts[i]; k <= lasts[i]; ++k) {
      double& cell_bound = bounds[k - firsts[i]];
      // Nothing below the rounding of the FFTs (some 1e-16 of max|A|, in
      // double-double some 1e-31) can be told apart: the slack never goes
      // below 1e-15 (1e-28) of max|A|.
      const double noise_floor = (deep[i] ? kDeepFloor : 1e-15) * amplitude_max;
      const double slack = std::max({m.worst_deviation * (1.0 + 0.5 * decision) - r_max,
                                     m.worst_deviation * (1.0 + 0.25 * decision), noise_floor});
      if (cell_bound > slack) {
        const Cell e = cell(k);
        cell_bound = examine(examine, e, e.lo, e.hi, slack, 12);
      }
      bound = std::max(bound, cell_bound);
    }
    m.deviation_bound = std::max(bound + r_max, m.worst_deviation);
    finish(m, b);
  }
  return out;
}

namespace {

// |H| alone on a grid of 32 points per 1/N, a parabola through each peak
// and its neighbours.
std::vector<BandMeasure> measure_magnitude(const std::vector<double>& taps,
                                           const std::vector<DesignBand>& bands) {
  const size_t size = power_of_two_at_least(std::max<size_t>(512, 32 * taps.size()));
  const double step = 1.0 / static_cast<double>(size);
  std::vector<double> value;
  {
    std::vector<Complex> buffer(size, Complex(0.0, 0.0));
    for (size_t n = 0; n < taps.size(); ++n) buffer[n] = taps[n];
    fft(buffer);
    value.resize(size / 2 + 1);
    for (size_t k = 0; k <= size / 2; ++k) value[k] = std::abs(buffer[k]);
  }
  std::vector<BandMeasure> out;
  for (const DesignBand& b : bands) {
    BandMeasure m;
    for (double f : {b.lo, b.hi}) take(m, b, f, magnitude_at(taps, f) - std::abs(desired(b, f)));
    const auto first = static_cast<size_t>(std::ceil(b.lo * static_cast<double>(size)));
    const auto last = std::min(size / 2, static_cast<size_t>(std::floor(b.hi * static_cast<double>(size))));
    const auto error = [&](size_t k) {
      return value[k] - std::abs(desired(b, static_cast<double>(k) * step));
    };
    for (size_t k = first; k <= last && first <= last; ++k) {
      const double e = error(k), f = static_cast<double>(k) * step;
      const bool left_lower = k == first || std::abs(error(k - 1)) <= std::abs(e);
      const bool right_lower = k == last || std::abs(error(k + 1)) <= std::abs(e);
      if (!(left_lower && right_lower)) {
        if (b.weight_over_f || b.amp_lo != b.amp_hi) take(m, b, f, e);
        continue;
      }
      double best = e, at = f;
      if (k > first && k < last) {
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
    m.deviation_bound = m.worst_deviation;
    finish(m, b);
    out.push_back(m);
  }
  return out;
}

}  // namespace
}  // namespace firdesign
