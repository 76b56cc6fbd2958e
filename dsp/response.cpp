#include "dsp/response.hpp"

#include <cmath>

#include "dsp/error_free.hpp"

namespace dsp {

std::complex<double> polynomial_at(std::span<const double> c, double theta) {
  if (c.empty()) return 0.0;
  const double half_sine = std::sin(theta / 2.0), half_cosine = std::cos(theta / 2.0);
  // cos(theta) >= 0: about w = 1; else about w = -1.
  const bool near_one = std::abs(half_sine) <= std::abs(half_cosine);
  const double base = near_one ? 1.0 : -1.0;
  const double dr = near_one ? -2.0 * half_sine * half_sine : 2.0 * half_cosine * half_cosine;
  const double di = -std::sin(theta);
  // v = v w + c_k = base v + d v + c_k: base v is exact, d v and the sums
  // leave their errors to (er, ei).
  double vr = c.back(), vi = 0.0, er = 0.0, ei = 0.0;
  for (std::size_t k = c.size() - 1; k-- > 0;) {
    const auto [p1, e1] = two_product(vr, dr);
    const auto [p2, e2] = two_product(vi, di);
    const auto [p3, e3] = two_product(vr, di);
    const auto [p4, e4] = two_product(vi, dr);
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
  std::complex<double> h = 1.0;
  for (const Biquad& s : sections) h *= polynomial_at(s.b, theta) / polynomial_at(s.a, theta);
  return h;
}

}  // namespace dsp
