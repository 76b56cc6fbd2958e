#include "iir/analogue_prototypes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/error_free.hpp"
#include "iir/elliptic_functions.hpp"
#include "zeros/cpoly.hpp"

namespace iir::exact {

namespace {

// Up to this order the zero finder on the coefficients, polished in
// double-double by the plain recurrence, pins the Bessel poles down to
// the last digits; above it the split evaluation below takes over.
constexpr int32_t kBesselDirectOrder = 30;

using cplx = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// The pole angles of the Chebyshev polynomials: theta_m = pi (2m + 1)/(2n).
double chebyshev_angle(int32_t m, int32_t n) { return kPi * (2.0 * m + 1.0) / (2.0 * n); }

AnaloguePrototype butterworth(int32_t n, double ap) {
  // |H|^2 = 1/(1 + eps^2 Omega^2n): poles on the circle of radius
  // eps^(-1/n), where the attenuation is 3 dB; at Omega = 1 it is AP.
  AnaloguePrototype p;
  const double radius = std::exp(-std::log(db_excess(ap)) / (2.0 * n));
  for (int32_t m = 0; 2 * m + 1 < n; ++m) {
    const double theta = chebyshev_angle(m, n);  // from the imaginary axis
    p.poles.pairs.emplace_back(-radius * std::sin(theta), radius * std::cos(theta));
  }
  if (n % 2 == 1) p.poles.reals.push_back(-radius);
  return p;
}

// The poles of 1/(1 + e^2 T_n(Omega)^2): -sinh(a) sin(theta) + j cosh(a) cos(theta)
// with a = asinh(1/e)/n.
Roots chebyshev_poles(int32_t n, double e) {
  Roots r;
  const double a = std::asinh(1.0 / e) / n;
  for (int32_t m = 0; 2 * m + 1 < n; ++m) {
    const double theta = chebyshev_angle(m, n);
    r.pairs.emplace_back(-std::sinh(a) * std::sin(theta), std::cosh(a) * std::cos(theta));
  }
  if (n % 2 == 1) r.reals.push_back(-std::sinh(a));
  return r;
}

AnaloguePrototype chebyshev1(int32_t n, double ap) {
  AnaloguePrototype p;
  const double e2 = db_excess(ap);
  p.poles = chebyshev_poles(n, std::sqrt(e2));
  if (n % 2 == 0) p.dc_gain = 1.0 / std::sqrt(1.0 + e2);
  return p;
}

AnaloguePrototype chebyshev2(int32_t n, double as, double sigma) {
  // |H|^2 = e^2 T_n(sigma/Omega)^2 / (1 + e^2 T_n(sigma/Omega)^2) with
  // e^2 = 1/(10^(AS/10) - 1): at most -AS dB from sigma on, 1 at Omega = 0.
  // Its poles are sigma over those of the Chebyshev I response with e, its
  // zeros sigma / cos(theta_m) on the axis.
  AnaloguePrototype p;
  const Roots inverse = chebyshev_poles(n, 1.0 / std::sqrt(db_excess(as)));
  for (cplx q : inverse.pairs) p.poles.pairs.push_back(std::conj(sigma / q));
  for (double q : inverse.reals) p.poles.reals.push_back(sigma / q);
  for (int32_t m = 0; 2 * m + 1 < n; ++m) p.zeros.axis.push_back(sigma / std::cos(chebyshev_angle(m, n)));
  return p;
}

AnaloguePrototype elliptic(int32_t n, double ap, double as) {
  // The discrimination modulus k1 = eps_p/eps_s and, from the degree
  // equation, the selectivity modulus k: ripple AP up to 1, AS from 1/k on.
  AnaloguePrototype p;
  const double ep2 = db_excess(ap);
  const double ep = std::sqrt(ep2);
  const Modulus k1 = modulus_of(std::sqrt(ep2 / db_excess(as)));
  const Modulus k = degree_modulus(n, k1);
  // v0 (in units of K) with sn(j v0 K, k) = j/eps_p ... through the
  // discrimination modulus: sn(n v0 K1 j, k1) = j/eps_p.
  const double v0 = (arc_sn(cplx(0.0, 1.0 / ep), k1) / cplx(0.0, static_cast<double>(n))).real();
  // The zeros of the elliptic rational function lie at cd(u_i K) with
  // u_i = (2i - 1)/n; an odd order adds the one at u = 1, on the real axis.
  const int32_t r = n % 2;
  for (int32_t i = 1; 2 * i <= n; ++i) {
    const double u = (2.0 * i - 1.0) / n;
    p.zeros.axis.push_back(1.0 / (k.k * cd(u, k).real()));
    p.poles.pairs.push_back(cplx(0.0, 1.0) * cd(cplx(u, -v0), k));
  }
  if (r == 1) p.poles.reals.push_back((cplx(0.0, 1.0) * sn(cplx(0.0, v0), k)).real());
  if (r == 0) p.dc_gain = 1.0 / std::sqrt(1.0 + ep2);
  return p;
}

// The reverse Bessel polynomial theta_n(s) and its derivative by the
// recurrence theta_k = (2k - 1) theta_{k-1} + s^2 theta_{k-2}. The values
// are scaled together as they grow: `log_scale` receives the natural
// logarithm of the factor taken out.
struct BesselValue {
  cplx value, slope;
  double log_scale = 0.0;
};

BesselValue reverse_bessel(int32_t n, cplx s) {
  cplx t2 = 1.0, t1 = s + 1.0;  // theta_0, theta_1
  cplx d2 = 0.0, d1 = 1.0;      // their derivatives
  double log_scale = 0.0;
  for (int32_t k = 2; k <= n; ++k) {
    const cplx t = (2.0 * k - 1.0) * t1 + s * s * t2;
    const cplx d = (2.0 * k - 1.0) * d1 + 2.0 * s * t2 + s * s * d2;
    t2 = t1, t1 = t, d2 = d1, d1 = d;
    const double size = std::max(std::abs(t1), std::abs(d1));
    if (size > 1e150) {
      t1 /= size, t2 /= size, d1 /= size, d2 /= size;
      log_scale += std::log(size);
    }
  }
  return {t1, d1, log_scale};
}

// Double-double numbers (an unevaluated sum hi + lo) for the polishing of
// the Bessel poles: near its zeros theta_n is the difference of terms far
// larger than itself, and double precision alone leaves the zeros of
// order 20 and above only a few digits.
using Wide = dsp::DoubleDouble;

struct WideComplex {
  Wide re, im;
};

WideComplex operator+(WideComplex a, WideComplex b) {
  return {dsp::dd_sum(a.re, b.re), dsp::dd_sum(a.im, b.im)};
}
WideComplex operator*(WideComplex a, WideComplex b) {
  const Wide minus_ii = dsp::dd_product(a.im, {-b.im.hi, -b.im.lo});
  return {dsp::dd_sum(dsp::dd_product(a.re, b.re), minus_ii),
          dsp::dd_sum(dsp::dd_product(a.re, b.im), dsp::dd_product(a.im, b.re))};
}
WideComplex scaled(WideComplex a, double power_of_two) {
  return {{a.re.hi * power_of_two, a.re.lo * power_of_two}, {a.im.hi * power_of_two, a.im.lo * power_of_two}};
}
WideComplex wide(cplx z) { return {{z.real(), 0.0}, {z.imag(), 0.0}}; }
cplx rounded(WideComplex a) { return {a.re.hi + a.re.lo, a.im.hi + a.im.lo}; }

// theta_n(s) / theta_n'(s) by the recurrence in double-double; the values
// are scaled by powers of two (exactly) as they grow.
cplx bessel_newton_step(int32_t n, cplx at) {
  const WideComplex s = wide(at), s2 = s * s, two_s = scaled(s, 2.0);
  WideComplex t2 = wide(1.0), t1 = s + wide(1.0), d2 = wide(0.0), d1 = wide(1.0);
  for (int32_t k = 2; k <= n; ++k) {
    const WideComplex c = wide(2.0 * k - 1.0);
    const WideComplex t = c * t1 + s2 * t2;
    const WideComplex d = c * d1 + two_s * t2 + s2 * d2;
    t2 = t1, t1 = t, d2 = d1, d1 = d;
    const double size = std::max(std::abs(rounded(t1)), std::abs(rounded(d1)));
    if (size > 1e100) {
      const double f = std::ldexp(1.0, -std::ilogb(size));
      t1 = scaled(t1, f), t2 = scaled(t2, f), d1 = scaled(d1, f), d2 = scaled(d2, f);
    }
  }
  return rounded(t1) / rounded(d1);
}

// One sweep of Aberth's simultaneous iteration over all the zeros: each
// Newton step (`newton_step(s)` = theta_n(s) / theta_n'(s)) corrected by
// the other zeros, so that no two of them settle on the same zero. Returns
// the largest step relative to its zero.
template <typename NewtonStep>
double aberth_sweep(std::vector<cplx>& z, NewtonStep newton_step) {
  double largest_step = 0.0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    const cplx ratio = newton_step(z[i]);
    cplx others = 0.0;
    for (std::size_t j = 0; j < z.size(); ++j)
      if (j != i) others += 1.0 / (z[i] - z[j]);
    const cplx step = ratio / (1.0 - ratio * others);
    z[i] -= step;
    largest_step = std::max(largest_step, std::abs(step) / std::abs(z[i]));
  }
  return largest_step;
}

// Polishes all the zeros together with the double-double recurrence.
void polish_bessel_zeros(int32_t n, std::vector<cplx>& z) {
  for (int iteration = 0; iteration < 100; ++iteration) {
    if (aberth_sweep(z, [n](cplx s) { return bessel_newton_step(n, s); }) < 1e-15) return;
  }
}

// Beyond order 30 the recurrence above no longer fixes the zeros, in any
// practical precision: at a zero s of theta_n in the left half-plane
// theta_n is the sum of two solutions of the recurrence,
//   theta_k(s) = G_k + e^{2s} theta_k(-s),
// where theta_k(-s) (the same recurrence, s^2 being even) grows fastest
// and G_k = theta_k(s) - e^{2s} theta_k(-s) is the recurrence's minimal
// solution (a multiple of the modified spherical Bessel function of the
// first kind at -s). Carried forward, the rounding of the first steps
// excites the growing solution, which at the zero outweighs theta_n by
// about e^{-2 Re s}: 1e57 near the real axis at order 99. Evaluated as the
// two parts, each is found to full precision: theta_k(-s) forward (its
// terms add without cancelling, -s lying in the right half-plane) and
// G_k backward (Miller's recurrence, normalised by G_0 = 1 - e^{2s}); only
// their final sum cancels, and that costs no more than the zero's own
// condition.

// theta_n(s) and theta_{n-1}(s) for Re s < 0, both divided by one
// positive factor: the parts are carried with the natural logarithms of
// their scales, so that theta_99(-s) near |s| = 100 (about 1e220) times
// e^{2s} (1e-57) neither overflows nor underflows.
std::pair<cplx, cplx> reverse_bessel_pair_left(int32_t n, cplx s) {
  const cplx z = -s, z2 = z * z;
  // theta_n(z), theta_{n-1}(z) forward.
  cplx t2 = 1.0, t1 = z + 1.0;
  double log_forward = 0.0;
  for (int32_t k = 2; k <= n; ++k) {
    const cplx t = (2.0 * k - 1.0) * t1 + z2 * t2;
    t2 = t1, t1 = t;
    const double size = std::abs(t1.real()) + std::abs(t1.imag());
    if (size > 1e100) t1 /= size, t2 /= size, log_forward += std::log(size);
  }
  // The minimal solution backward from far enough above n that the
  // growing solution's share, started at zero there, has died away by n:
  // the minimal solution falls off like z^{2k} / (2k+1)!! only once k
  // exceeds |z|, hence the margin in |z|.
  const int32_t top = n + 20 + static_cast<int32_t>(1.5 * std::min(std::abs(z), 1000.0));
  const cplx inverse_z2 = 1.0 / z2;
  cplx f_above = 0.0, f = 1.0;  // f_{k}, f_{k-1} running down
  double log_backward = 0.0, log_at_n = 0.0;
  cplx f_n = 0.0, f_n1 = 0.0;
  for (int32_t k = top + 1; k >= 2; --k) {
    // f_{k-2} = (f_k - (2k-1) f_{k-1}) / z^2
    const cplx below = (f_above - (2.0 * k - 1.0) * f) * inverse_z2;
    f_above = f, f = below;
    // now f_above = f_{k-1}, f = f_{k-2}
    const double size = std::abs(f.real()) + std::abs(f.imag());
    if (size > 1e100 || size < 1e-100) f /= size, f_above /= size, log_backward += std::log(size);
    if (k - 2 == n - 1) f_n = f_above, f_n1 = f, log_at_n = log_backward;
  }
  // G_0 = 1 - e^{-2z}; G_k = G_0 f_k / f_0.
  const cplx g0 = 1.0 - std::exp(-2.0 * z);
  const cplx g_unit = g0 / f;  // times e^{log_at_n - log_backward}
  const double log_g = log_at_n - log_backward;
  const double log_h = log_forward - 2.0 * z.real();
  const double top_log = std::max(log_g, log_h);  // the common factor's logarithm
  const cplx g_factor = g_unit * std::exp(log_g - top_log);
  const cplx h_factor = std::exp(cplx(log_h - top_log, -2.0 * z.imag()));
  return {g_factor * f_n + h_factor * t1, g_factor * f_n1 + h_factor * t2};
}

// theta_n(s) / theta_n'(s), with theta_n' = theta_n - s theta_{n-1}.
cplx bessel_newton_step_stable(int32_t n, cplx s) {
  if (s.real() >= 0.0) {
    const BesselValue v = reverse_bessel(n, s);
    return v.value / v.slope;
  }
  const auto [tn, tn1] = reverse_bessel_pair_left(n, s);
  return tn / (tn - s * tn1);
}

// Starting values for the zeros of theta_n, from the large-order form of
// the modified Bessel functions: with nu = n + 1/2 and s = -nu t, theta_n
// vanishes where K_nu(nu t) = -(-1)^n pi I_nu(nu t), and their uniform
// expansions turn this into e^{-2 nu eta(t)} = (-1)^{n+1} with
//   eta(t) = sqrt(1 + t^2) + log(t / (1 + sqrt(1 + t^2))),
// so eta(t_j) = i pi j / (2 nu), j = -(n-1), -(n-3), ..., n-1. Each t_j is
// found by Newton's method (eta' = sqrt(1 + t^2) / t) from a point on an
// ellipse through the curve's real crossing (the root of
// t e^{sqrt(1 + t^2)} = 1 + sqrt(1 + t^2), 0.6627434193) and its ends +-i.
// They lie within 0.15 % of the zeros at order 31, closer above.
std::vector<cplx> bessel_zero_estimates(int32_t n) {
  constexpr double kRealCrossing = 0.6627434193;
  const double nu = n + 0.5;
  std::vector<cplx> z;
  for (int32_t j = -(n - 1); j <= n - 1; j += 2) {
    const double angle = std::numbers::pi / 2.0 * j / nu;
    cplx t(kRealCrossing * std::cos(angle), std::sin(angle));
    const cplx target(0.0, std::numbers::pi * j / (2.0 * nu));
    for (int step = 0; step < 30; ++step) {
      const cplx root = std::sqrt(1.0 + t * t);
      const cplx eta = root + std::log(t / (1.0 + root));
      const cplx next = t - (eta - target) * t / root;
      if (!std::isfinite(next.real()) || !std::isfinite(next.imag()) || next.real() <= 0.0) break;
      const bool settled = std::abs(next - t) < 1e-14 * std::abs(t);
      t = next;
      if (settled) break;
    }
    z.push_back(-nu * t);
  }
  return z;
}

// Aberth's iteration as above with the split evaluation, from the
// estimates. Its convergence is cubic from there (steps of 1e-3, 1e-8,
// 1e-15 at order 99), so the sweep after the first step below 1e-12 is
// the last.
void find_bessel_zeros_high(int32_t n, std::vector<cplx>& z) {
  bool last = false;
  for (int iteration = 0; iteration < 60; ++iteration) {
    const double largest_step = aberth_sweep(z, [n](cplx s) { return bessel_newton_step_stable(n, s); });
    if (last) return;
    last = largest_step < 1e-12;
  }
}

// The attenuation in dB of the delay-normalised Bessel filter of order n at
// omega: 10 log10(|theta_n(j omega)|^2 / theta_n(0)^2), theta_n(0) = (2n-1)!!.
double raw_bessel_attenuation(int32_t n, double omega) {
  const BesselValue v = reverse_bessel(n, cplx(0.0, omega));
  double log_dc = 0.0;
  for (int32_t k = 1; k <= n; ++k) log_dc += std::log(2.0 * k - 1.0);
  return 20.0 / std::numbers::ln10 * (std::log(std::abs(v.value)) + v.log_scale - log_dc);
}

// The omega at which the delay-normalised filter is AP down: the
// attenuation rises monotonically, so the bracket is widened by factors of
// 2 and then halved in the logarithm.
double bessel_ap_frequency(int32_t n, double ap) {
  double lo = 1.0, hi = 1.0;
  while (raw_bessel_attenuation(n, lo) > ap && lo > 1e-300) lo /= 2.0;
  while (raw_bessel_attenuation(n, hi) < ap && hi < 1e300) hi *= 2.0;
  for (int i = 0; i < 64 && hi / lo > 1.0 + 1e-16; ++i) {
    const double mid = std::sqrt(lo * hi);
    (raw_bessel_attenuation(n, mid) < ap ? lo : hi) = mid;
  }
  return std::sqrt(lo * hi);
}

// The AP frequency again, from the zeros z_k once they are known:
// 10 log10 prod |1 - j omega / z_k|^2, each factor
// 1 + (omega^2 - 2 omega Im z_k) / |z_k|^2 through log1p. The recurrence's
// attenuation above is the small difference of logarithms near 370 at
// order 99 and fixes the frequency to some 1e-13 only; this sum has no
// cancellation. Bisection in the logarithm about the first estimate.
double bessel_ap_frequency_from_zeros(const std::vector<cplx>& z, double ap, double estimate) {
  const auto attenuation = [&z](double omega) {
    double sum = 0.0;
    for (const cplx& q : z) sum += std::log1p((omega - 2.0 * q.imag()) * omega / std::norm(q));
    return 10.0 / std::numbers::ln10 * sum;
  };
  double lo = estimate * 0.99, hi = estimate * 1.01;
  while (attenuation(lo) > ap && lo > 1e-300) lo /= 2.0;
  while (attenuation(hi) < ap && hi < 1e300) hi *= 2.0;
  for (int i = 0; i < 64 && hi / lo > 1.0 + 1e-16; ++i) {
    const double mid = std::sqrt(lo * hi);
    (attenuation(mid) < ap ? lo : hi) = mid;
  }
  return std::sqrt(lo * hi);
}

AnaloguePrototype bessel(int32_t n, double ap) {
  // The coefficients of theta_n, highest power first: a_n = 1 and
  // a_{k-1} = a_k (2n - k + 1) k / (2 (n - k + 1)).
  std::vector<double> re(n + 1), im(n + 1, 0.0), zr(n), zi(n);
  re[0] = 1.0;
  for (int32_t k = n; k >= 1; --k)
    re[n - k + 1] = re[n - k] * (2.0 * n - k + 1.0) * k / (2.0 * (n - k + 1.0));
  double scale = bessel_ap_frequency(n, ap);
  AnaloguePrototype p;
  std::vector<cplx> found;
  if (n <= kBesselDirectOrder) {
    zeros::cpoly(re, im, n, zr, zi);
    for (int32_t i = 0; i < n; ++i) found.emplace_back(zr[i], zi[i]);
    polish_bessel_zeros(n, found);
  } else {
    found = bessel_zero_estimates(n);
    find_bessel_zeros_high(n, found);
    scale = bessel_ap_frequency_from_zeros(found, ap, scale);
  }
  for (cplx& p : found) p /= scale;
  // The real pole of an odd order is the one nearest the real axis; every
  // other pole is taken by its member above the axis.
  std::sort(found.begin(), found.end(),
            [](cplx a, cplx b) { return std::abs(a.imag()) < std::abs(b.imag()); });
  std::size_t first = 0;
  if (n % 2 == 1) {
    p.poles.reals.push_back(found[0].real());
    first = 1;
  }
  for (std::size_t i = first; i < found.size(); ++i)
    if (found[i].imag() > 0.0) p.poles.pairs.push_back(found[i]);
  // Should the finder leave a pair unbalanced, the lower members make up
  // the count.
  for (std::size_t i = first; i < found.size() && p.poles.count() < n; ++i)
    if (found[i].imag() < 0.0) p.poles.pairs.push_back(std::conj(found[i]));
  return p;
}

}  // namespace

std::string_view prototype_name(Prototype prototype) {
  switch (prototype) {
    case Prototype::butterworth: return "butterworth";
    case Prototype::chebyshev1: return "chebyshev1";
    case Prototype::chebyshev2: return "chebyshev2";
    case Prototype::elliptic: return "elliptic";
    case Prototype::bessel: return "bessel";
  }
  return "";
}

std::string_view prototype_title(Prototype prototype) {
  switch (prototype) {
    case Prototype::butterworth: return "Butterworth";
    case Prototype::chebyshev1: return "Chebyshev I";
    case Prototype::chebyshev2: return "Chebyshev II";
    case Prototype::elliptic: return "elliptic";
    case Prototype::bessel: return "Bessel";
  }
  return "";
}

double db_excess(double a_db) { return std::expm1(a_db * (std::numbers::ln10 / 10.0)); }

double bessel_attenuation(int32_t n, double ap, double omega) {
  return raw_bessel_attenuation(n, omega * bessel_ap_frequency(n, ap));
}

AnaloguePrototype analogue_prototype(Prototype prototype, int32_t n, double ap, double as, double sigma) {
  switch (prototype) {
    case Prototype::butterworth: return butterworth(n, ap);
    case Prototype::chebyshev1: return chebyshev1(n, ap);
    case Prototype::chebyshev2: return chebyshev2(n, as, sigma);
    case Prototype::elliptic: return elliptic(n, ap, as);
    case Prototype::bessel: return bessel(n, ap);
  }
  return {};
}

}  // namespace iir::exact
