// Test helpers: polynomials multiplied out from known zeros, a call wrapper,
// zero matching and the residual measured against a Horner error bound.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include "zeros/cpoly.hpp"

namespace cpoly_test {

using cd = std::complex<double>;
using cld = std::complex<long double>;

struct Poly {
  std::vector<double> re, im;  // highest power first
  int32_t degree() const { return static_cast<int32_t>(re.size()) - 1; }
};

// lead * prod (z - zk), multiplied out in long double and rounded once.
inline Poly from_zeros(cd lead, const std::vector<cd>& zs) {
  std::vector<cld> c{cld(lead.real(), lead.imag())};
  for (const cd& z : zs) {
    const cld zl(z.real(), z.imag());
    c.push_back(0.0L);
    for (std::size_t i = c.size() - 1; i >= 1; --i) c[i] -= zl * c[i - 1];
  }
  Poly p;
  for (const cld& v : c) {
    p.re.push_back(static_cast<double>(v.real()));
    p.im.push_back(static_cast<double>(v.imag()));
  }
  return p;
}

struct Result {
  bool fail = true;
  std::vector<cd> zeros;
};

inline Result run(const Poly& p) {
  const int32_t n = p.degree();
  std::vector<double> zr(static_cast<std::size_t>(n), -7.0), zi(static_cast<std::size_t>(n), -7.0);
  Result r;
  r.fail = zeros::cpoly(p.re, p.im, n, zr, zi);
  for (int32_t i = 0; i < n; ++i) r.zeros.emplace_back(zr[i], zi[i]);
  return r;
}

// |P(z)| in units of eps * sum |a_i| |z|^(n-i): the residual measured in
// the rounding error that any evaluation of P at z can have.
inline double residual_in_roundoff_units(const Poly& p, cd z) {
  const cld zl(z.real(), z.imag());
  cld v = 0.0L;
  long double bound = 0.0L;
  const long double mz = std::abs(zl);
  for (std::size_t i = 0; i < p.re.size(); ++i) {
    const cld a(p.re[i], p.im[i]);
    v = v * zl + a;
    bound = bound * mz + std::abs(a);
  }
  if (bound == 0.0L) return 0.0;
  return static_cast<double>(std::abs(v) / (bound * static_cast<long double>(DBL_EPSILON)));
}

// Largest distance of a found zero to its true zero (relative to the true
// modulus when `relative`), matching greedily so every true zero is used
// once. Zeros with equal values (multiple zeros) are matched one by one.
inline double match_error(const std::vector<cd>& found, std::vector<cd> truth, bool relative) {
  double worst = 0.0;
  for (const cd& f : found) {
    std::size_t best = 0;
    double best_d = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < truth.size(); ++j) {
      double d = std::abs(f - truth[j]);
      if (relative && std::abs(truth[j]) > 0.0) d /= std::abs(truth[j]);
      if (d < best_d) {
        best_d = d;
        best = j;
      }
    }
    if (truth.empty()) return std::numeric_limits<double>::infinity();
    worst = std::max(worst, best_d);
    truth.erase(truth.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return worst;
}

}  // namespace cpoly_test
