#include "iirdesign/design_check.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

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
// The discriminant comes from one fused multiply-add, exact but for its
// last rounding.
void roots(const std::array<double, 3>& c, std::vector<cplx>& out) {
  if (c[2] == 0.0) {
    if (c[1] != 0.0) out.push_back(-c[1] / c[0]);
    return;
  }
  const double disc = std::fma(c[1], c[1], -4.0 * c[0] * c[2]);
  if (disc >= 0.0) {
    const double q = -0.5 * (c[1] + std::copysign(std::sqrt(disc), c[1]));
    out.push_back(q / c[0]);
    out.push_back(c[2] / q);
  } else {
    const cplx r(-c[1] / (2.0 * c[0]), std::sqrt(-disc) / (2.0 * c[0]));
    out.push_back(r);
    out.push_back(std::conj(r));
  }
}

// e^(j theta) - r, with the real part formed so that it keeps its digits
// where both lie near +1 or near -1.
double distance_squared(double theta, double c, double s, cplx r) {
  double re;
  if (theta < kPi / 2.0) {
    const double h = std::sin(theta / 2.0);
    re = (1.0 - r.real()) - 2.0 * h * h;
  } else {
    const double h = std::cos(theta / 2.0);
    re = 2.0 * h * h - (1.0 + r.real());
  }
  (void)c;
  const double im = s - r.imag();
  return re * re + im * im;
}

// |H(e^(j theta))|^2.
double power(const std::vector<Factored>& f, double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  double p = 1.0;
  for (const Factored& q : f) {
    double num = q.b0 * q.b0, den = q.a0 * q.a0;
    for (cplx z : q.zeros) num *= distance_squared(theta, c, s, z);
    for (cplx z : q.poles) den *= distance_squared(theta, c, s, z);
    // Each missing root of a lower-order factor contributes |z|^2 = 1.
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

// The extreme of f over [lo, hi] (the largest when `largest`): a grid with
// points crowded towards both ends, where the ripples of a band crowd, then
// golden-section refinement around the best grid point.
template <typename F>
std::pair<double, double> extreme(F f, double lo, double hi, int points, bool largest) {
  const auto better = [&](double a, double b) { return largest ? a > b : a < b; };
  const auto at = [&](int i) { return lo + (hi - lo) * (1.0 - std::cos(kPi * i / points)) / 2.0; };
  int best = 0;
  double best_value = f(at(0));
  for (int i = 1; i <= points; ++i) {
    const double v = f(at(i));
    if (better(v, best_value)) best = i, best_value = v;
  }
  double a = at(std::max(best - 1, 0)), b = at(std::min(best + 1, points));
  double x = at(best);
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  double x1 = b - g * (b - a), x2 = a + g * (b - a);
  double f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 60 && b - a > 1e-13 * (std::abs(a) + std::abs(b)); ++i) {
    if (better(f1, f2)) {
      b = x2, x2 = x1, f2 = f1, x1 = b - g * (b - a), f1 = f(x1);
    } else {
      a = x1, x1 = x2, f1 = f2, x2 = a + g * (b - a), f2 = f(x2);
    }
  }
  for (double candidate : {x1, x2}) {
    const double v = f(candidate);
    if (better(v, best_value)) x = candidate, best_value = v;
  }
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
  const int points = 16 * static_cast<int>(order) + 32;

  double peak = 0.0;
  const std::vector<Interval> bands = bands_of(spec);
  for (const Interval& b : bands)
    if (b.passband) peak = std::max(peak, extreme(power_at, b.lo, b.hi, points, true).second);
  for (const Interval& b : bands) {
    // The worst point: the least power of a passband, the most of a stopband.
    const auto [w, p] = extreme(power_at, b.lo, b.hi, points, !b.passband);
    BandResult r{b.passband, b.lo, b.hi, w, 10.0 * std::log10(peak / p), false};
    if (!std::isfinite(r.attenuation)) r.attenuation = p == 0.0 ? INFINITY : -INFINITY;
    r.met = b.passband ? r.attenuation <= spec.ap + kCheckToleranceDb : r.attenuation >= spec.as - kCheckToleranceDb;
    check.bands.push_back(r);
  }
  return check;
}

}  // namespace iirdesign
