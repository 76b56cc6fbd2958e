#include "selvani/butterworth_prototype.hpp"

#include <array>
#include <cmath>

namespace selvani {

namespace {

// Every elementary function is evaluated in double and its result stored
// in single precision before it is used further.
float f(double x) { return static_cast<float>(x); }

struct Pole {
  float re = 0.0f, im = 0.0f;
};

}  // namespace

float butterworth_order_ratio(const iir::DesignTargets& t) {
  const float log_d2 = f(std::log(static_cast<double>(t.d2)));
  const float log_sel = f(std::log(static_cast<double>(t.sel)));
  return f(log_d2 / (2.0 * log_sel));
}

iir::Prototype butterworth_prototype(int32_t n, float ap, const iir::DesignTargets& t) {
  iir::Prototype p;
  p.n = n;
  p.m = iir::prototype_rows(n);
  const double xn = static_cast<float>(n);

  // The 3-dB point of the normalised response sits at 1 rad/s; OMEGAC is
  // where its attenuation equals AP.
  const float excess = iir::db_excess(ap);
  const float exponent = f(1.0 / (2.0 * xn));
  p.omegac = f(std::pow(static_cast<double>(excess), static_cast<double>(exponent)));

  // Angles psi for I = 1..2N, reduced modulo TWOPI (a no-op here: every
  // psi is below 2 pi), kept when PI/2 <= psi <= 3 PI/2. Exactly N qualify:
  // entry k (poles[k-1]) lies at pi/2 + (2k - 1) pi / (2N).
  const double pi = t.pi;
  const double twopi = t.twopi;
  std::array<Pole, iir::kTableCapacity> poles{};
  int32_t count = 0;
  for (int32_t i = 1; i <= 2 * n && count < iir::kTableCapacity; ++i) {
    float psi = n % 2 == 0 ? f(((2.0 * i - 1.0) * pi) / (2.0 * xn)) : f(((i - 1.0) * pi) / xn);
    psi = f(psi - twopi * std::trunc(static_cast<double>(psi) / twopi));
    if (pi / 2.0 <= psi && psi <= 3.0 * pi / 2.0) {
      poles[count].re = f(std::cos(static_cast<double>(psi)));
      poles[count].im = f(std::sin(static_cast<double>(psi)));
      ++count;
    }
  }

  // Row i (0-based) of the second-order rows reads entry M - i (1-based),
  // i.e. poles[M - i - 1]: from the pair nearest the real axis to the one
  // nearest the imaginary axis. The real pole of an odd order is exactly -1.
  for (int32_t i = 0; i < p.m; ++i) {
    iir::Section& row = p.rows[i];
    if (n % 2 == 1 && i == 0) {
      row.b1 = 1.0f;
      row.b2 = 0.0f;
    } else {
      row.b1 = f(std::fabs(2.0 * static_cast<double>(poles[p.m - i - 1].re)));
      row.b2 = 1.0f;
    }
    row.b0 = 1.0f;
    row.a0 = 1.0f;
    row.a1 = 0.0f;
    row.a2 = 0.0f;
  }
  return p;
}

}  // namespace selvani
