#include "iir/chebyshev_prototype.hpp"

#include <array>
#include <cmath>

namespace iir {

namespace {

constexpr double kTenth = static_cast<double>(0.1f);

// Every elementary function is evaluated in double and its result stored
// in single precision before it is used further.
float f(double x) { return static_cast<float>(x); }

float acosh_stored(float x) {
  const float root = f(std::sqrt(static_cast<double>(x) * x - 1.0));
  return f(std::log(static_cast<double>(x) + root));
}

struct Pole {
  float re = 0.0f, im = 0.0f;
};

}  // namespace

float chebyshev_order_ratio(const DesignTargets& t) {
  const float d = f(std::sqrt(static_cast<double>(t.d2)));
  return f(static_cast<double>(acosh_stored(d)) / acosh_stored(t.sel));
}

Prototype chebyshev_prototype(int32_t n, float ap, const DesignTargets& t) {
  Prototype p;
  p.n = n;
  p.m = prototype_rows(n);
  p.omegac = 1.0f;
  const double xn = static_cast<float>(n);

  // Pole locus: EPS1 = 1/eps, ASH = asinh(1/eps), ellipse half-axes SH, CH.
  const float power = f(std::pow(10.0, static_cast<double>(ap) * kTenth));
  const float root = f(std::sqrt(static_cast<double>(power) - 1.0));
  const float eps1 = f(1.0 / root);
  const float hyp = f(std::sqrt(1.0 + static_cast<double>(eps1) * eps1));
  const float ash = f(std::log(static_cast<double>(eps1) + hyp));
  const float sh = f(std::sinh(ash / xn));
  const float ch = f(std::cosh(ash / xn));

  // psi = (2I - 1) PI / (2 XN) for I = 1..2N; psi lies in [PI/2, 3PI/2]
  // exactly when N <= 2I - 1 <= 3N, decided on the integers so that the
  // rounding of the angle cannot drop an end pole. Odd N selects N + 1
  // poles (both ends), even N selects N. poles[k] is entry k+1.
  std::array<Pole, kTableCapacity> poles{};
  int32_t count = 0;
  for (int32_t i = 1; i <= 2 * n; ++i) {
    if (n <= 2 * i - 1 && 2 * i - 1 <= 3 * n) {
      const float psi = f(((2.0 * i - 1.0) * t.pi) / (2.0 * xn));
      const float s = f(std::sin(static_cast<double>(psi)));
      const float c = f(std::cos(static_cast<double>(psi)));
      poles[count].re = f(static_cast<double>(sh) * s);
      poles[count].im = f(static_cast<double>(ch) * c);
      ++count;
    }
  }

  // Rows 0..m-1. Only the magnitudes of the entries matter: entry k stands
  // for the left-half-plane pair -|re| +- j|im|, giving s^2 + 2|re| s + |p|^2.
  for (int32_t i = 0; i < p.m; ++i) {
    Section& row = p.rows[i];
    const Pole& pole = poles[i];
    if (n % 2 == 1 && i == 0) {
      // The real pole at psi = PI/2, where sin rounds to 1: s + SH.
      row.b0 = pole.re;
      row.b1 = 1.0f;
      row.b2 = 0.0f;
    } else {
      row.b1 = f(std::fabs(static_cast<double>(pole.re) * 2.0));
      row.b0 = f(static_cast<double>(pole.re) * pole.re + static_cast<double>(pole.im) * pole.im);
      row.b2 = 1.0f;
    }
    row.a0 = 1.0f;
    row.a1 = 0.0f;
    row.a2 = 0.0f;
  }
  return p;
}

}  // namespace iir
