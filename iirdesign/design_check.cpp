#include "iirdesign/design_check.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/golden_section.hpp"
#include "dsp/quadratic.hpp"

namespace iirdesign {

namespace {

using cplx = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// A section as its leading coefficient and roots: evaluated as products of
// distances on the unit circle, the response keeps its relative accuracy
// where a root lies near the point (z = +-1 above all), which the sum of
// coefficients would lose to cancellation.
struct Factored {
  double b0 = 1.0, a0 = 1.0;
  std::vector<cplx> zeros, poles;
};

// The roots of c0 + c1 x + c2 x^2 in z = 1/x: those of c0 z^2 + c1 z + c2.
void roots(const std::array<double, 3>& c, std::vector<cplx>& out) {
  if (c[2] == 0.0) {
    if (c[1] != 0.0) out.push_back(-c[1] / c[0]);
    return;
  }
  for (const cplx& r : dsp::quadratic_roots(c[0], c[1], c[2])) out.push_back(r);
}

// |H(e^(j theta))|^2. The real part of e^(j theta) - r is formed from
// 1 - cos(theta) = 2 sin^2(theta/2) near z = 1 and from
// 1 + cos(theta) = 2 cos^2(theta/2) near z = -1, so that it keeps its digits
// where a root lies close to either; one sine and one cosine serve every
// root.
double power(const std::vector<Factored>& f, double theta) {
  const double sh = std::sin(theta / 2.0), ch = std::cos(theta / 2.0);
  const double one_minus_cos = 2.0 * sh * sh, one_plus_cos = 2.0 * ch * ch, s = 2.0 * sh * ch;
  const bool near_one = theta < kPi / 2.0;
  const auto distance_squared = [&](cplx r) {
    const double re = near_one ? (1.0 - r.real()) - one_minus_cos : one_plus_cos - (1.0 + r.real());
    const double im = s - r.imag();
    return re * re + im * im;
  };
  double p = 1.0;
  for (const Factored& q : f) {
    double num = q.b0 * q.b0, den = q.a0 * q.a0;
    for (cplx z : q.zeros) num *= distance_squared(z);
    for (cplx z : q.poles) den *= distance_squared(z);
    p *= num / den;
  }
  return p;
}

struct Interval {
  bool passband;
  double lo, hi;  // rad/s
};

std::vector<Interval> bands_of(const Specification& s) {
  const double top = s.fs / 2.0;
  switch (s.band) {
    case Band::lowpass: return {{true, 0.0, s.wp}, {false, s.ws, top}};
    case Band::highpass: return {{false, 0.0, s.ws}, {true, s.wp, top}};
    case Band::bandpass: return {{false, 0.0, s.ws1}, {true, s.wp1, s.wp2}, {false, s.ws2, top}};
    case Band::bandstop: return {{true, 0.0, s.wp1}, {false, s.ws1, s.ws2}, {true, s.wp2, top}};
  }
  return {};
}

// The grid of a band: points crowded towards both ends, where the ripples
// of a band crowd, and f at each.
struct Grid {
  std::vector<double> x, f;
};

template <typename F>
Grid grid_of(F f, double lo, double hi, int points) {
  Grid g;
  for (int i = 0; i <= points; ++i) {
    g.x.push_back(lo + (hi - lo) * (1.0 - std::cos(kPi * i / points)) / 2.0);
    g.f.push_back(f(g.x.back()));
  }
  return g;
}

// The largest (or smallest) value of f over the band: the best grid point,
// refined by golden-section search between its neighbours.
template <typename F>
std::pair<double, double> extreme(F f, const Grid& g, bool largest) {
  const auto better = [&](double a, double b) { return largest ? a > b : a < b; };
  std::size_t best = 0;
  for (std::size_t i = 1; i < g.f.size(); ++i)
    if (better(g.f[i], g.f[best])) best = i;
  double x = g.x[best], best_value = g.f[best];
  // A smallest value is the largest of -f (negation is exact).
  const double sign = largest ? 1.0 : -1.0;
  const double a = g.x[best == 0 ? 0 : best - 1], b = g.x[std::min(best + 1, g.x.size() - 1)];
  const auto narrow = [](double lo, double hi) { return !(hi - lo > 1e-13 * (std::abs(lo) + std::abs(hi))); };
  const dsp::GoldenBracket s =
      dsp::golden_section_max([&](double t) { return sign * f(t); }, a, b, 60, narrow);
  const double f1 = sign * s.f1, f2 = sign * s.f2;
  if (better(f1, best_value)) x = s.x1, best_value = f1;
  if (better(f2, best_value)) x = s.x2, best_value = f2;
  return {x, best_value};
}

}  // namespace

bool DesignCheck::sound() const {
  return stable && std::all_of(bands.begin(), bands.end(), [](const BandResult& b) { return b.met; });
}

DesignCheck check_design(const std::vector<iir::Biquad>& sections, const Specification& spec) {
  DesignCheck check;
  std::vector<Factored> factored;
  std::size_t order = 0;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const iir::Biquad& s = sections[i];
    Factored f;
    f.b0 = s.b[0];
    f.a0 = s.a[0];
    roots(s.b, f.zeros);
    roots(s.a, f.poles);
    for (cplx p : f.poles) {
      const double m = std::abs(p);
      check.largest_pole_modulus = std::max(check.largest_pole_modulus, m);
      if (!(m < 1.0) && check.stable) {
        check.stable = false;
        check.unstable_section = static_cast<int32_t>(i + 1);
      }
    }
    order += f.poles.size();
    factored.push_back(std::move(f));
  }
  const double to_angle = 2.0 * kPi / spec.fs;
  const auto power_at = [&](double w) { return power(factored, w * to_angle); };
  // Four points for every pole, some ten for every ripple of a band: the
  // ripples of an equiripple band all reach its extreme, and a monotone
  // band has it at an edge, which is a grid point.
  const int points = 4 * static_cast<int>(order) + 64;

  const std::vector<Interval> bands = bands_of(spec);
  std::vector<Grid> grids;
  double peak = 0.0;
  for (const Interval& b : bands) {
    grids.push_back(grid_of(power_at, b.lo, b.hi, points));
    if (b.passband) peak = std::max(peak, extreme(power_at, grids.back(), true).second);
  }
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const Interval& b = bands[i];
    // The worst point: the least power of a passband, the most of a stopband.
    const auto [w, p] = extreme(power_at, grids[i], !b.passband);
    BandResult r{b.passband, b.lo, b.hi, w, 10.0 * std::log10(peak / p), false};
    if (!std::isfinite(r.attenuation)) r.attenuation = p == 0.0 ? INFINITY : -INFINITY;
    r.met = b.passband ? r.attenuation <= spec.ap + kCheckToleranceDb
                       : r.attenuation >= spec.as - kCheckToleranceDb;
    check.bands.push_back(r);
  }
  return check;
}

}  // namespace iirdesign
