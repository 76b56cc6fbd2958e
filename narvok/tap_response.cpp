#include "narvok/tap_response.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace narvok {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Terms between two cosines taken afresh: the rotation in between adds a
// rounding or two per step, so the phasor strays by at most about 60
// units of 2^-53.
constexpr int32_t kAnchorEvery = 32;

int32_t bit_reverse(int32_t k, int32_t bits) {
  int32_t r = 0;
  for (int32_t b = 0; b < bits; ++b) r |= ((k >> b) & 1) << (bits - 1 - b);
  return r;
}

// e^(-2 pi i j / g) for j = 0 .. g/2 - 1: the cosine and sine of every
// kAnchorEvery-th angle from the library, the ones between as that anchor
// turned by one of the first kAnchorEvery angles (each a rounding or two).
void twiddles(int32_t g, std::vector<double>& c, std::vector<double>& s) {
  const auto half = static_cast<std::size_t>(g / 2);
  c.resize(half);
  s.resize(half);
  const int32_t step = std::min<int32_t>(kAnchorEvery, g / 2);
  std::vector<double> fc(static_cast<std::size_t>(step)), fs(static_cast<std::size_t>(step));
  for (int32_t r = 0; r < step; ++r) {
    const double angle = kTwoPi * r / g;
    fc[static_cast<std::size_t>(r)] = std::cos(angle);
    fs[static_cast<std::size_t>(r)] = -std::sin(angle);
  }
  for (int32_t q = 0; q < g / 2; q += step) {
    const double angle = kTwoPi * q / g;
    const double ac = std::cos(angle), as = -std::sin(angle);
    for (int32_t r = 0; r < step && q + r < g / 2; ++r) {
      const auto j = static_cast<std::size_t>(q + r);
      c[j] = ac * fc[static_cast<std::size_t>(r)] - as * fs[static_cast<std::size_t>(r)];
      s[j] = ac * fs[static_cast<std::size_t>(r)] + as * fc[static_cast<std::size_t>(r)];
    }
  }
}

// The radix-2 transform in place, the input already in bit-reversed order
// and its first `done` stages already formed: X[m] = sum_k x_k e^(-2 pi i k m / g).
void transform(std::vector<double>& re, std::vector<double>& im, const std::vector<double>& wc,
               const std::vector<double>& ws, int32_t done) {
  const auto g = static_cast<int32_t>(re.size());
  for (int32_t len = 2 << done; len <= g; len <<= 1) {
    const int32_t half = len / 2, stride = g / len;
    for (int32_t b = 0; b < g; b += len) {
      double* xr = re.data() + b;
      double* xi = im.data() + b;
      for (int32_t j = 0; j < half; ++j) {
        const double c = wc[static_cast<std::size_t>(j * stride)],
                     s = ws[static_cast<std::size_t>(j * stride)];
        const double vr = xr[j + half], vi = xi[j + half];
        const double tr = c * vr - s * vi, ti = c * vi + s * vr;
        xr[j + half] = xr[j] - tr;
        xi[j + half] = xi[j] - ti;
        xr[j] += tr;
        xi[j] += ti;
      }
    }
  }
}

}  // namespace

TapResponse::TapResponse(std::span<const double> h) {
  const auto n = static_cast<int32_t>(h.size());
  if (n < 1 || n > 1025) throw std::invalid_argument("TapResponse: 1 to 1025 taps");
  if (n % 2 == 1) {
    const int32_t c = (n - 1) / 2;
    coefficients_.push_back(h[static_cast<std::size_t>(c)]);
    for (int32_t k = 1; k <= c; ++k) coefficients_.push_back(2.0 * h[static_cast<std::size_t>(c + k)]);
  } else {
    shift_ = 0.5;
    for (int32_t k = 0; k < n / 2; ++k) coefficients_.push_back(2.0 * h[static_cast<std::size_t>(n / 2 + k)]);
  }

  // Eight points per 1/N at least, 64 at the least.
  int32_t bits = 6;
  while ((1 << bits) < 8 * n) ++bits;
  grid_size_ = 1 << bits;
  const int32_t g = grid_size_;

  // Two real sequences in one transform: z_k = a_k + i w_k a_k, whose
  // transform Z gives X_a[m] = (Z[m] + conj Z[g-m]) / 2 = sum a_k W^km and
  // X_b[m] = (Z[m] - conj Z[g-m]) / 2i = sum w_k a_k W^km, W = e^(-2 pi i/g).
  // Then A = Re(r X_a) and dA/dtheta = Im(r X_b) with r = e^(-i shift theta).
  // With L <= 2^used terms, the first bits - used stages pair each term
  // with zeros only: each block of 2^(bits - used) points after them holds
  // the term of its first point, so they are formed by copying it.
  int32_t used = 0;
  while ((std::size_t{1} << used) < coefficients_.size()) ++used;
  const int32_t copies = 1 << (bits - used);
  std::vector<double> re(static_cast<std::size_t>(g)), im(static_cast<std::size_t>(g));
  for (std::size_t k = 0; k < coefficients_.size(); ++k) {
    const auto at = static_cast<std::size_t>(bit_reverse(static_cast<int32_t>(k), bits));
    const double v = coefficients_[k], w = (static_cast<double>(k) + shift_) * coefficients_[k];
    std::fill_n(re.begin() + static_cast<std::ptrdiff_t>(at), copies, v);
    std::fill_n(im.begin() + static_cast<std::ptrdiff_t>(at), copies, w);
  }
  std::vector<double> wc, ws;
  twiddles(g, wc, ws);
  transform(re, im, wc, ws, bits - used);

  const int32_t last = g / 2;
  grid_a_.resize(static_cast<std::size_t>(last + 1));
  grid_slope_.resize(static_cast<std::size_t>(last + 1));
  for (int32_t m = 0; m <= last; ++m) {
    const auto p = static_cast<std::size_t>(m), q = static_cast<std::size_t>((g - m) % g);
    const double xar = 0.5 * (re[p] + re[q]), xai = 0.5 * (im[p] - im[q]);
    const double xbr = 0.5 * (im[p] + im[q]), xbi = -0.5 * (re[p] - re[q]);
    // r = e^(-i theta/2) for even N: the angle pi m / g is the twiddle of
    // m/2 when m is even; otherwise the library's.
    double rc = 1.0, rs = 0.0;
    if (shift_ != 0.0) {
      if (m % 2 == 0 && m / 2 < last) {
        rc = wc[static_cast<std::size_t>(m / 2)];
        rs = ws[static_cast<std::size_t>(m / 2)];
      } else {
        const double angle = std::numbers::pi * m / g;
        rc = std::cos(angle);
        rs = -std::sin(angle);
      }
    }
    grid_a_[p] = rc * xar - rs * xai;
    grid_slope_[p] = kTwoPi * (rc * xbi + rs * xbr);
  }
}

TapResponse::Point TapResponse::at(double f) const {
  const double theta = kTwoPi * f;
  const double step_c = std::cos(theta), step_s = std::sin(theta);
  double a = 0.0, s1 = 0.0, s2 = 0.0;
  double pc = 1.0, ps = 0.0;
  const auto terms = static_cast<int32_t>(coefficients_.size());
  for (int32_t k = 0; k < terms; ++k) {
    const double w = k + shift_;
    if (k % kAnchorEvery == 0) {
      pc = std::cos(w * theta);
      ps = std::sin(w * theta);
    }
    const double v = coefficients_[static_cast<std::size_t>(k)];
    a += v * pc;
    s1 += v * w * ps;
    s2 += v * w * w * pc;
    const double next = pc * step_c - ps * step_s;
    ps = ps * step_c + pc * step_s;
    pc = next;
  }
  return {a, -kTwoPi * s1, -kTwoPi * kTwoPi * s2};
}

TapResponse::Extremum TapResponse::cubic_extremum(double f0, double a0, double s0, double f1, double a1,
                                                  double s1) {
  // p(t) = a0 + m0 t + c t^2 + d t^3 on t in [0, 1], m = slope (f1 - f0).
  const double h = f1 - f0;
  const double m0 = s0 * h, m1 = s1 * h;
  const double c = 3.0 * (a1 - a0) - 2.0 * m0 - m1;
  const double d = 2.0 * (a0 - a1) + m0 + m1;
  // p'(t) = m0 + 2c t + 3d t^2 changes sign on [0, 1]: its root there, by
  // the form that does not cancel.
  double t = 0.5;
  const double qa = 3.0 * d, qb = 2.0 * c, qc = m0;
  if (std::fabs(qa) <= 1e-14 * (std::fabs(qb) + std::fabs(qc))) {
    t = qb != 0.0 ? -qc / qb : 0.5;
  } else {
    const double disc = std::max(0.0, qb * qb - 4.0 * qa * qc);
    const double q = -0.5 * (qb + std::copysign(std::sqrt(disc), qb));
    const double r1 = q != 0.0 ? q / qa : 0.0, r2 = q != 0.0 ? qc / q : 0.0;
    t = (r1 >= 0.0 && r1 <= 1.0) ? r1 : r2;
  }
  t = std::clamp(t, 0.0, 1.0);
  return {f0 + t * h, a0 + t * (m0 + t * (c + t * d))};
}

TapResponse::Extremum TapResponse::extremum(double f0, double f1) const {
  // Newton's iteration on the slope, kept inside the bracket whose ends'
  // slopes differ in sign (halving where a step would leave it).
  Point p0 = at(f0), p1 = at(f1);
  double lo = f0, hi = f1;
  const bool rising_at_lo = p0.slope >= 0.0;
  double x = cubic_extremum(f0, p0.a, p0.slope, f1, p1.a, p1.slope).f;
  Extremum best = std::fabs(p0.a) >= std::fabs(p1.a) ? Extremum{f0, p0.a} : Extremum{f1, p1.a};
  for (int32_t pass = 0; pass < 40; ++pass) {
    const Point p = at(x);
    if ((p.slope >= 0.0) == rising_at_lo) {
      lo = x;
    } else {
      hi = x;
    }
    const double step = p.curvature != 0.0 ? -p.slope / p.curvature : 0.0;
    const double next = x + step;
    if (std::fabs(step) <= 1e-13 * std::max(1.0, std::fabs(x)) || hi - lo <= 1e-15) {
      // A(x + step) = A(x) + A' step + A'' step^2 / 2 = A(x) + A' step / 2.
      return {next, p.a + 0.5 * p.slope * step};
    }
    x = (next > lo && next < hi) ? next : 0.5 * (lo + hi);
    best = {x, p.a};
  }
  return best;
}

double TapResponse::crossing(double f0, double f1, double level) const {
  const Point p0 = at(f0), p1 = at(f1);
  const double sign = p0.a + p1.a >= 0.0 ? 1.0 : -1.0;
  const double g0 = sign * p0.a - level, g1 = sign * p1.a - level;
  if (g0 == 0.0 || !(f1 > f0)) return f0;
  if (g1 == 0.0) return f1;
  if ((g0 > 0.0) == (g1 > 0.0)) return std::fabs(g0) <= std::fabs(g1) ? f0 : f1;
  double lo = f0, hi = f1;  // g(lo) has the sign of g0
  double x = f0 + (f1 - f0) * g0 / (g0 - g1);
  for (int32_t pass = 0; pass < 60; ++pass) {
    const Point p = at(x);
    const double g = sign * p.a - level;
    if (g == 0.0) return x;
    if ((g > 0.0) == (g0 > 0.0)) {
      lo = x;
    } else {
      hi = x;
    }
    const double slope = sign * p.slope;
    const double step = slope != 0.0 ? -g / slope : 0.0;
    if (std::fabs(step) <= 1e-14 || std::fabs(hi - lo) <= 1e-15) return std::clamp(x + step, f0, f1);
    const double next = x + step;
    x = (next - lo) * (next - hi) < 0.0 ? next : 0.5 * (lo + hi);
  }
  return x;
}

}  // namespace narvok
