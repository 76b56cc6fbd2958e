#include "firdesign/exact_moments.hpp"

#include <cmath>

namespace firdesign {
namespace {

// m f / 2 = whole / 2 + fraction / 2 exactly (|m| < 2^18): f split into
// halves of 26 bits (Dekker), each product by m exact, its integer part
// taken off exactly; the two remainders summed without rounding.
struct HalfTurns {
  int64_t whole = 0;      // m f = whole + fraction
  DoubleDouble fraction;  // in [-1/2, 1/2]
};

HalfTurns turns(int64_t m, double f) {
  const double split = 134217729.0 * f;
  const double f_hi = split - (split - f), f_lo = f - f_hi;
  const double md = static_cast<double>(m);
  const double p1 = md * f_hi, p2 = md * f_lo;
  const double w1 = std::nearbyint(p1), w2 = std::nearbyint(p2);
  HalfTurns t;
  t.whole = static_cast<int64_t>(w1) + static_cast<int64_t>(w2);
  t.fraction = dsp::exact_sum(p1 - w1, p2 - w2);
  if (t.fraction.hi > 0.5) t.fraction = t.fraction - 1.0, ++t.whole;
  if (t.fraction.hi < -0.5) t.fraction = t.fraction + 1.0, --t.whole;
  return t;
}

// cos and sin of pi (whole + r), |r| <= 1: r brought to [-1/2, 1/2] by a
// whole turn of pi, (-1)^whole applied.
void cos_sin_half_turns(int64_t whole, DoubleDouble r, DoubleDouble& c, DoubleDouble& s) {
  if (r.hi > 0.5) r = r - 1.0, ++whole;
  if (r.hi < -0.5) r = r + 1.0, --whole;
  dsp::cos_sin_pi(r, c, s);
  if (whole % 2 != 0) c = -c, s = -s;
}

// The angles pi m c and pi m h of the band's centre c and half-width h:
// pi m c = pi (m lo + m hi) / 2, pi m h = pi (m hi - m lo) / 2.
struct BandAngles {
  DoubleDouble cos_c, sin_c, cos_h, sin_h;
  DoubleDouble h_radians;
};

BandAngles band_angles(double lo, double hi, int64_t m) {
  const HalfTurns a = turns(m, lo), b = turns(m, hi);
  // (m lo + m hi) / 2 = (wa + wb)/2 + (ra + rb)/2: an odd whole sum adds a
  // half turn to the fraction.
  const auto half = [](int64_t whole, DoubleDouble r, int64_t& half_whole) {
    half_whole = whole / 2;  // truncated: whole = 2 half_whole + (0 or +-1)
    DoubleDouble x = DoubleDouble(0.5 * r.hi, 0.5 * r.lo);
    if (whole % 2 != 0) x = x + (whole > 0 ? 0.5 : -0.5);
    return x;
  };
  BandAngles g;
  int64_t wc = 0, wh = 0;
  const DoubleDouble rc = half(a.whole + b.whole, a.fraction + b.fraction, wc);
  const DoubleDouble rh = half(b.whole - a.whole, b.fraction - a.fraction, wh);
  cos_sin_half_turns(wc, rc, g.cos_c, g.sin_c);
  cos_sin_half_turns(wh, rh, g.cos_h, g.sin_h);
  g.h_radians = dsp::dd_pi() * (DoubleDouble(static_cast<double>(wh)) + rh);
  return g;
}

// sin x - x cos x: by its series where the terms cancel (|x| < 1), from
// the angle's own sine and cosine elsewhere.
DoubleDouble sin_minus_x_cos(const BandAngles& g) {
  const DoubleDouble x = g.h_radians;
  if (std::abs(x.hi) >= 1.0) return g.sin_h - x * g.cos_h;
  // sum over k >= 1 of (-1)^(k+1) 2k x^(2k+1) / (2k+1)!
  const DoubleDouble x2 = x * x;
  DoubleDouble term = x * x2 / 6.0;  // x^(2k+1) / (2k+1)!
  DoubleDouble sum;
  for (int k = 1; k <= 20; ++k) {
    const DoubleDouble t = term * (2.0 * k);
    sum += (k % 2 == 1) ? t : -t;
    term = term * x2 / ((2.0 * k + 2.0) * (2.0 * k + 3.0));
    if (std::abs(term.hi) < 1e-36) break;
  }
  return sum;
}

struct Linear {
  DoubleDouble mean, slope;
};
Linear linear(double lo, double hi, double a_lo, double a_hi) {
  const DoubleDouble sum = dsp::exact_sum(a_lo, a_hi);
  Linear l;
  l.mean = DoubleDouble(0.5 * sum.hi, 0.5 * sum.lo);
  if (a_hi != a_lo) l.slope = dsp::exact_sum(a_hi, -a_lo) / dsp::exact_sum(hi, -lo);
  return l;
}

}  // namespace

// As cos_moment: with omega = pi m and x = omega h,
//   mean 2 cos(omega c) sin(omega h)/omega - slope sin(omega c) 2 (sin x - x cos x)/omega^2.
DoubleDouble cos_moment_dd(double lo, double hi, double a_lo, double a_hi, int64_t m) {
  if (!(hi > lo)) return 0.0;
  const Linear l = linear(lo, hi, a_lo, a_hi);
  if (m == 0) return l.mean * dsp::exact_sum(hi, -lo);
  const DoubleDouble omega = dsp::dd_pi() * static_cast<double>(m);
  const BandAngles g = band_angles(lo, hi, m);
  DoubleDouble value = l.mean * g.cos_c * g.sin_h * 2.0 / omega;
  if (l.slope.hi != 0.0) value = value - l.slope * g.sin_c * sin_minus_x_cos(g) * 2.0 / (omega * omega);
  return value;
}

DoubleDouble sin_moment_dd(double lo, double hi, double a_lo, double a_hi, int64_t m) {
  if (!(hi > lo) || m == 0) return 0.0;
  const Linear l = linear(lo, hi, a_lo, a_hi);
  const DoubleDouble omega = dsp::dd_pi() * static_cast<double>(m);
  const BandAngles g = band_angles(lo, hi, m);
  DoubleDouble value = l.mean * g.sin_c * g.sin_h * 2.0 / omega;
  if (l.slope.hi != 0.0) value = value + l.slope * g.cos_c * sin_minus_x_cos(g) * 2.0 / (omega * omega);
  return value;
}

ExactSystem exact_normal_equations(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry) {
  const auto size = static_cast<size_t>(length);
  ExactSystem s;
  s.column.assign(size, 0.0);
  s.rhs.assign(size, 0.0);
  const int64_t last = length - 1;
  for (const DesignBand& b : bands) {
    const DoubleDouble w2 = 2.0 * b.weight;  // exact
    for (int64_t k = 0; k < length; ++k)
      s.column[static_cast<size_t>(k)] += w2 * cos_moment_dd(b.lo, b.hi, 1.0, 1.0, 2 * k);
    for (int64_t n = 0; n <= last / 2; ++n) {
      const DoubleDouble d = symmetry == Symmetry::Even
                                 ? w2 * cos_moment_dd(b.lo, b.hi, b.amp_lo, b.amp_hi, 2 * n - last)
                                 : w2 * sin_moment_dd(b.lo, b.hi, b.amp_lo, b.amp_hi, last - 2 * n);
      s.rhs[static_cast<size_t>(n)] += d;
      if (last - n != n) s.rhs[static_cast<size_t>(last - n)] += symmetry == Symmetry::Even ? d : -d;
    }
  }
  return s;
}

}  // namespace firdesign
