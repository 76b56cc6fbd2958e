#include "firdesign/linear_phase.hpp"

#include <algorithm>
#include <cmath>

namespace firdesign {
namespace {

constexpr double kPi = 3.141592653589793238462643383280;
constexpr double kTwoPi = 6.283185307179586476925286766559;

// (sin x - x cos x) / x^3 times x^3: by its series where the two terms
// cancel (|x| < 1), directly elsewhere.
double sin_minus_x_cos(double x) {
  if (std::abs(x) >= 1.0) return std::sin(x) - x * std::cos(x);
  // sum over k >= 1 of (-1)^(k+1) 2k x^(2k+1) / (2k+1)!
  const double x2 = x * x;
  double power = x * x2;   // x^(2k+1)
  double factorial = 6.0;  // (2k+1)!
  double sum = 0.0;
  for (int k = 1; k <= 12; ++k) {
    const double term = 2.0 * k * power / factorial;
    sum += (k % 2 == 1) ? term : -term;
    power *= x2;
    factorial *= (2.0 * k + 2.0) * (2.0 * k + 3.0);
  }
  return sum;
}

// The centre and half-width angles pi m c and pi m h of a band [lo, hi],
// c = (lo + hi)/2, h = (hi - lo)/2, from the exact turns of its edges.
struct BandAngles {
  double cos_c = 1.0, sin_c = 0.0;  // of pi m c
  double cos_h = 1.0, sin_h = 0.0;  // of pi m h
  double h_radians = 0.0;           // pi m h itself
};

BandAngles band_angles(double lo, double hi, int64_t m) {
  const Turns a = half_turns(m, lo), b = half_turns(m, hi);
  // pi (whole + r) = the angle; (-1)^whole cos(pi r), (-1)^whole sin(pi r).
  const auto half_angle = [](int64_t whole, double r, double& c, double& s) {
    c = std::cos(kPi * r);
    s = std::sin(kPi * r);
    if (whole % 2 != 0) c = -c, s = -s;
  };
  BandAngles g;
  half_angle(a.whole + b.whole, a.fraction + b.fraction, g.cos_c, g.sin_c);
  half_angle(b.whole - a.whole, b.fraction - a.fraction, g.cos_h, g.sin_h);
  g.h_radians = kPi * (static_cast<double>(b.whole - a.whole) + (b.fraction - a.fraction));
  return g;
}

}  // namespace

Turns half_turns(int64_t m, double f) {
  // f = hi + lo with hi of 26 significant bits (Dekker's split, no FMA):
  // m hi and m lo are exact for |m| < 2^18.
  const double split = 134217729.0 * f;
  const double f_hi = split - (split - f);
  const double f_lo = f - f_hi;
  const double md = static_cast<double>(m);
  const double p1 = md * f_hi, p2 = md * f_lo;
  const double w1 = std::nearbyint(p1), w2 = std::nearbyint(p2);
  int64_t whole = static_cast<int64_t>(w1) + static_cast<int64_t>(w2);
  double r = (p1 - w1) + (p2 - w2);
  if (r > 0.5) r -= 1.0, ++whole;
  if (r < -0.5) r += 1.0, --whole;
  // m f / 2 = whole / 2 + r / 2.
  Turns t;
  t.whole = whole / 2;
  t.fraction = 0.5 * r;
  if (whole % 2 != 0) {
    t.fraction += whole > 0 ? 0.5 : -0.5;
    if (t.fraction > 0.5) t.fraction -= 1.0, ++t.whole;
    if (t.fraction < -0.5) t.fraction += 1.0, --t.whole;
  }
  return t;
}

double cos_turns(double fraction) { return std::cos(kTwoPi * fraction); }
double sin_turns(double fraction) { return std::sin(kTwoPi * fraction); }

// With omega = pi m, a(c + u) = mean + slope u on |u| <= h:
//   int cos(omega f) a = mean 2 cos(omega c) sin(omega h)/omega
//                        - slope sin(omega c) 2 (sin x - x cos x)/omega^2,
//   int sin(omega f) a = mean 2 sin(omega c) sin(omega h)/omega
//                        + slope cos(omega c) 2 (sin x - x cos x)/omega^2,
// x = omega h.
double cos_moment(double lo, double hi, double a_lo, double a_hi, int64_t m) {
  if (!(hi > lo)) return 0.0;
  const double mean = 0.5 * (a_lo + a_hi);
  if (m == 0) return mean * (hi - lo);
  const double slope = (a_hi - a_lo) / (hi - lo);
  const double omega = kPi * static_cast<double>(m);
  const BandAngles g = band_angles(lo, hi, m);
  double value = mean * 2.0 * g.cos_c * g.sin_h / omega;
  if (slope != 0.0) value -= slope * g.sin_c * 2.0 * sin_minus_x_cos(g.h_radians) / (omega * omega);
  return value;
}

double sin_moment(double lo, double hi, double a_lo, double a_hi, int64_t m) {
  if (!(hi > lo) || m == 0) return 0.0;
  const double mean = 0.5 * (a_lo + a_hi);
  const double slope = (a_hi - a_lo) / (hi - lo);
  const double omega = kPi * static_cast<double>(m);
  const BandAngles g = band_angles(lo, hi, m);
  double value = mean * 2.0 * g.sin_c * g.sin_h / omega;
  if (slope != 0.0) value += slope * g.cos_c * 2.0 * sin_minus_x_cos(g.h_radians) / (omega * omega);
  return value;
}

double amplitude_at(const std::vector<double>& h, Symmetry symmetry, double f) {
  const auto n_taps = static_cast<int64_t>(h.size());
  double sum = 0.0;
  for (int64_t n = 0; n < n_taps; ++n) {
    if (symmetry == Symmetry::Even) {
      sum += h[static_cast<size_t>(n)] * cos_turns(half_turns(2 * n - (n_taps - 1), f).fraction);
    } else {
      sum += h[static_cast<size_t>(n)] * sin_turns(half_turns((n_taps - 1) - 2 * n, f).fraction);
    }
  }
  return sum;
}

double magnitude_at(const std::vector<double>& h, double f) {
  double re = 0.0, im = 0.0;
  for (size_t n = 0; n < h.size(); ++n) {
    const double r = half_turns(2 * static_cast<int64_t>(n), f).fraction;
    re += h[n] * cos_turns(r);
    im -= h[n] * sin_turns(r);
  }
  return std::hypot(re, im);
}

std::vector<double> ideal_taps(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry) {
  struct Piece {
    double lo, hi, a_lo, a_hi;
  };
  std::vector<Piece> pieces;
  const bool odd_length = length % 2 == 1;
  // A type's forced zero (odd symmetry at 0; type II and III at 0.5) is
  // approached linearly beyond the outer bands, every other end held.
  const bool zero_at_0 = symmetry == Symmetry::Odd;
  const bool zero_at_half = (symmetry == Symmetry::Even) != odd_length;
  if (!bands.empty() && bands.front().lo > 0.0)
    pieces.push_back({0.0, bands.front().lo, zero_at_0 ? 0.0 : bands.front().amp_lo, bands.front().amp_lo});
  for (size_t i = 0; i < bands.size(); ++i) {
    const DesignBand& b = bands[i];
    pieces.push_back({b.lo, b.hi, b.amp_lo, b.amp_hi});
    if (i + 1 < bands.size()) {
      // A gap steps at its middle, as the window method's ideal filter does:
      // the window's main lobe then spreads the step over the gap.
      const double middle = 0.5 * (b.hi + bands[i + 1].lo);
      pieces.push_back({b.hi, middle, b.amp_hi, b.amp_hi});
      pieces.push_back({middle, bands[i + 1].lo, bands[i + 1].amp_lo, bands[i + 1].amp_lo});
    }
  }
  if (!bands.empty() && bands.back().hi < 0.5)
    pieces.push_back({bands.back().hi, 0.5, bands.back().amp_hi, zero_at_half ? 0.0 : bands.back().amp_hi});

  std::vector<double> h(static_cast<size_t>(length), 0.0);
  const int64_t last = length - 1;
  for (int64_t n = 0; n <= last / 2; ++n) {
    double sum = 0.0;
    for (const Piece& p : pieces) {
      sum += symmetry == Symmetry::Even ? cos_moment(p.lo, p.hi, p.a_lo, p.a_hi, 2 * n - last)
                                        : sin_moment(p.lo, p.hi, p.a_lo, p.a_hi, last - 2 * n);
    }
    h[static_cast<size_t>(n)] = 2.0 * sum;
    h[static_cast<size_t>(last - n)] = symmetry == Symmetry::Even ? 2.0 * sum : -2.0 * sum;
  }
  if (symmetry == Symmetry::Odd && odd_length) h[static_cast<size_t>(last / 2)] = 0.0;
  return h;
}

}  // namespace firdesign
