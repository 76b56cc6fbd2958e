#include "dsp/response.hpp"

#include <cmath>
#include <tuple>
#include <utility>

#include "dsp/error_free.hpp"

namespace dsp {

UnitPoint unit_point(double theta) {
  const double half_sine = std::sin(theta / 2.0), half_cosine = std::cos(theta / 2.0);
  UnitPoint w;
  // cos(theta) >= 0: about w = 1; else about w = -1.
  const bool near_one = std::abs(half_sine) <= std::abs(half_cosine);
  w.base = near_one ? 1.0 : -1.0;
  w.dr = near_one ? -2.0 * half_sine * half_sine : 2.0 * half_cosine * half_cosine;
  w.di = -std::sin(theta);
  std::tie(w.dr_hi, w.dr_lo) = split(w.dr);
  std::tie(w.di_hi, w.di_lo) = split(w.di);
  w.d2r = w.dr * w.dr - w.di * w.di;
  w.d2i = 2.0 * w.dr * w.di;
  return w;
}

namespace {

// Within this distance of +-1 (|theta| or |pi - theta| below 0.5) a
// polynomial longer than a section's runs in compensated arithmetic.
constexpr double kCompensatedReach = 0.5;

// two_product(a, b) with b split already.
std::pair<double, double> product_by(double a, double b, double b_hi, double b_lo) {
  const double p = a * b;
  const auto [ah, al] = split(a);
  return {p, ((ah * b_hi - p) + ah * b_lo + al * b_hi) + al * b_lo};
}

// c0 + c1 w + c2 w^2 = p(base) + p'(base) d + c2 d^2.
std::complex<double> section_at(double c0, double c1, double c2, const UnitPoint& w) {
  const double value = accurate_sum(c0, w.base * c1, c2);
  const double slope = c1 + 2.0 * w.base * c2;
  return {value + (slope * w.dr + c2 * w.d2r), slope * w.di + c2 * w.d2i};
}

}  // namespace

std::complex<double> polynomial_at(std::span<const double> c, const UnitPoint& w) {
  if (c.empty()) return 0.0;
  if (c.size() <= 3) return section_at(c[0], c.size() > 1 ? c[1] : 0.0, c.size() > 2 ? c[2] : 0.0, w);
  const double base = w.base, dr = w.dr, di = w.di;
  if (dr * dr + di * di > kCompensatedReach * kCompensatedReach) {
    // Far from +-1: Horner's rule on base + d as it stands.
    double vr = c.back(), vi = 0.0;
    for (std::size_t k = c.size() - 1; k-- > 0;) {
      const double r = base * vr + (vr * dr - vi * di) + c[k];
      vi = base * vi + (vr * di + vi * dr);
      vr = r;
    }
    return {vr, vi};
  }
  // v = v w + c_k = base v + d v + c_k: base v is exact, d v and the sums
  // leave their errors to (er, ei).
  double vr = c.back(), vi = 0.0, er = 0.0, ei = 0.0;
  for (std::size_t k = c.size() - 1; k-- > 0;) {
    const auto [p1, e1] = product_by(vr, dr, w.dr_hi, w.dr_lo);
    const auto [p2, e2] = product_by(vi, di, w.di_hi, w.di_lo);
    const auto [p3, e3] = product_by(vr, di, w.di_hi, w.di_lo);
    const auto [p4, e4] = product_by(vi, dr, w.dr_hi, w.dr_lo);
    const auto [r1, f1] = two_sum(base * vr, p1);
    const auto [r2, f2] = two_sum(r1, -p2);
    const auto [r3, f3] = two_sum(r2, c[k]);
    const auto [i1, g1] = two_sum(base * vi, p3);
    const auto [i2, g2] = two_sum(i1, p4);
    const double next_er = base * er + (er * dr - ei * di) + (((e1 - e2) + f1) + (f2 + f3));
    const double next_ei = base * ei + (er * di + ei * dr) + ((e3 + e4) + (g1 + g2));
    vr = r3, vi = i2, er = next_er, ei = next_ei;
  }
  return {vr + er, vi + ei};
}

std::complex<double> cascade_response(std::span<const Biquad> sections, double theta) {
  const UnitPoint w = unit_point(theta);
  std::complex<double> h = 1.0;
  for (const Biquad& s : sections) h *= polynomial_at(s.b, w) / polynomial_at(s.a, w);
  return h;
}

}  // namespace dsp
