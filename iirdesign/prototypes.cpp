#include "iirdesign/prototypes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "iirdesign/elliptic_functions.hpp"
#include "zeros/cpoly.hpp"

namespace iirdesign {

namespace {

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
struct Wide {
  double hi = 0.0, lo = 0.0;
};

Wide wide_sum(Wide a, Wide b) {
  const double s = a.hi + b.hi, v = s - a.hi;
  const double e = (a.hi - (s - v)) + (b.hi - v) + a.lo + b.lo;
  const double h = s + e;
  return {h, e - (h - s)};
}

Wide wide_product(Wide a, Wide b) {
  const double p = a.hi * b.hi;
  const double e = std::fma(a.hi, b.hi, -p) + (a.hi * b.lo + a.lo * b.hi);
  const double h = p + e;
  return {h, e - (h - p)};
}

struct WideComplex {
  Wide re, im;
};

WideComplex operator+(WideComplex a, WideComplex b) { return {wide_sum(a.re, b.re), wide_sum(a.im, b.im)}; }
WideComplex operator*(WideComplex a, WideComplex b) {
  const Wide minus_ii = wide_product(a.im, {-b.im.hi, -b.im.lo});
  return {wide_sum(wide_product(a.re, b.re), minus_ii),
          wide_sum(wide_product(a.re, b.im), wide_product(a.im, b.re))};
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

// Polishes all the zeros together (Aberth's simultaneous iteration: each
// Newton step corrected by the other zeros, so that no two of them settle
// on the same zero).
void polish_bessel_zeros(int32_t n, std::vector<cplx>& z) {
  for (int iteration = 0; iteration < 100; ++iteration) {
    double largest_step = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) {
      const cplx ratio = bessel_newton_step(n, z[i]);
      cplx others = 0.0;
      for (std::size_t j = 0; j < z.size(); ++j)
        if (j != i) others += 1.0 / (z[i] - z[j]);
      const cplx step = ratio / (1.0 - ratio * others);
      z[i] -= step;
      largest_step = std::max(largest_step, std::abs(step) / std::abs(z[i]));
    }
    if (largest_step < 1e-15) return;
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

AnaloguePrototype bessel(int32_t n, double ap) {
  // The coefficients of theta_n, highest power first: a_n = 1 and
  // a_{k-1} = a_k (2n - k + 1) k / (2 (n - k + 1)).
  std::vector<double> re(n + 1), im(n + 1, 0.0), zr(n), zi(n);
  re[0] = 1.0;
  for (int32_t k = n; k >= 1; --k)
    re[n - k + 1] = re[n - k] * (2.0 * n - k + 1.0) * k / (2.0 * (n - k + 1.0));
  zeros::cpoly(re, im, n, zr, zi);
  const double scale = bessel_ap_frequency(n, ap);
  AnaloguePrototype p;
  std::vector<cplx> found;
  for (int32_t i = 0; i < n; ++i) found.emplace_back(zr[i], zi[i]);
  polish_bessel_zeros(n, found);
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

}  // namespace iirdesign
