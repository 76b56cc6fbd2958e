#include "dsp/error_free.hpp"

#include <array>
#include <cmath>

namespace dsp {
namespace {

// 1/n! for n = 0 .. 27 in double-double, each from the last by one
// division (made once).
constexpr int kTerms = 28;
std::array<DoubleDouble, kTerms> inverse_factorials() {
  std::array<DoubleDouble, kTerms> f{};
  f[0] = 1.0;
  for (int n = 1; n < kTerms; ++n)
    f[static_cast<size_t>(n)] = f[static_cast<size_t>(n - 1)] / static_cast<double>(n);
  return f;
}

}  // namespace

// r = q/2 + t with |t| <= 1/4, x = pi t; cos x and sin x by their Taylor
// polynomials in x^2 (|x| <= pi/4: through x^27, the next term below
// 1e-33), then turned by q quarter turns.
void cos_sin_pi(DoubleDouble r, DoubleDouble& c, DoubleDouble& s) {
  static const std::array<DoubleDouble, kTerms> f = inverse_factorials();
  const double q = std::nearbyint(2.0 * r.hi);
  const DoubleDouble x = dd_pi() * (r - 0.5 * q);
  const DoubleDouble x2 = x * x;
  // Horner in y = x^2: sin x = x sum_{k<=13} (-1)^k y^k / (2k+1)!,
  // cos x = sum_{k<=13} (-1)^k y^k / (2k)!.
  const auto term = [&](int n, int k) {
    const DoubleDouble v = f[static_cast<size_t>(n)];
    return k % 2 == 0 ? v : -v;
  };
  DoubleDouble sin_sum = term(27, 13), cos_sum = term(26, 13);
  for (int k = 12; k >= 0; --k) {
    sin_sum = term(2 * k + 1, k) + x2 * sin_sum;
    cos_sum = term(2 * k, k) + x2 * cos_sum;
  }
  sin_sum = x * sin_sum;
  if (q == 0.0) {
    c = cos_sum, s = sin_sum;
  } else if (q > 0.0) {
    c = -sin_sum, s = cos_sum;
  } else {
    c = sin_sum, s = -cos_sum;
  }
}

}  // namespace dsp
