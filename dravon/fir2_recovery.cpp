// From the final interpolant to the impulse response: sample the
// approximation at r equally spaced points, invert the cosine transform to
// the cosine coefficients alpha, and fold them into H(1..r).
//
// When the bands do not reach from near 0 to near 0.5, the interpolant is
// only meaningful over the band region [c2, c1] of x = cos(2 pi f); there it
// is sampled in a stretched variable t = a x + b that maps the region onto
// [-1, 1], and the polynomial in t is converted back to one in x.
#include <algorithm>
#include <cmath>

#include "dravon/fir2_work.hpp"

namespace dravon::detail {
namespace {

constexpr float kSampleTolerance = 1.0e-6f;  // 9.99999997E-7 as stored

// 1-based views on the recovery arrays.
struct Coefficients {
  std::array<double, kMaxHalf> samples{};  // A(1..r), later scratch of the back-conversion
  std::array<double, kMaxHalf> p{};        // P(1..r)
  std::array<double, kMaxHalf> q{};        // Q(1..r)
  std::array<float, kMaxHalf> alpha{};     // alpha(1..r)
  double& A(int32_t k) { return samples[static_cast<size_t>(k - 1)]; }
  double& P(int32_t k) { return p[static_cast<size_t>(k - 1)]; }
  double& Q(int32_t k) { return q[static_cast<size_t>(k - 1)]; }
  float& al(int32_t k) { return alpha[static_cast<size_t>(k - 1)]; }
};

// alpha(J) = (A(1) + 2 sum_K A(K+1) cos((J-1) K 2pi/CN)) scaled by 1/CN (J = 1)
// or 2/CN (J > 1).
//
// The argument of each cosine is ((J-1) step) K, rounded twice. Often the
// product for (J-1, K) rounds to the very double of the product for
// (K, J-1); a cosine of an argument met before is taken from there instead
// of being computed again, the same double either way.
void inverse_cosine_transform(Work& wk, Coefficients& c, float cn) {
  const int32_t r = wk.r;
  const double step = wk.pi2 / static_cast<double>(cn);
  // cosines[a][k-1] = cos((a step) k) for a = J-1 in 0..r-1, k in 1..r-1.
  std::array<std::array<double, kMaxHalf>, kMaxHalf> cosines;
  auto argument = [step](int32_t a, int32_t k) {
    return static_cast<double>(a) * step * static_cast<double>(k);
  };
  for (int32_t a = 0; a < r; ++a) {
    auto& row = cosines[static_cast<size_t>(a)];
    for (int32_t k = 1; k <= r - 1; ++k) {
      const double arg = argument(a, k);
      if (a == 0 && k > 1) {
        row[static_cast<size_t>(k - 1)] = row[0];  // every argument is 0
      } else if (k < a && argument(k, a) == arg) {
        row[static_cast<size_t>(k - 1)] = cosines[static_cast<size_t>(k)][static_cast<size_t>(a - 1)];
      } else {
        row[static_cast<size_t>(k - 1)] = std::cos(arg);
      }
    }
  }
  for (int32_t jj = 1; jj <= r; ++jj) {
    const auto& row = cosines[static_cast<size_t>(jj - 1)];
    double sum = 0.0;
    for (int32_t k = 1; k <= r - 1; ++k) sum += c.A(k + 1) * row[static_cast<size_t>(k - 1)];
    c.al(jj) = static_cast<float>(2.0 * sum + c.A(1));
  }
  for (int32_t jj = 2; jj <= r; ++jj) c.al(jj) = static_cast<float>(2.0 * c.al(jj) / cn);
  c.al(1) = static_cast<float>(static_cast<double>(c.al(1)) / cn);
}

// Converts the cosine series in the stretched variable t = a x + b into one
// in x, by the recursion on Chebyshev polynomials T(k+1) = 2 t T(k) - T(k-1).
// Needs r >= 4.
void back_convert(Work& wk, Coefficients& c, float a, float b) {
  const int32_t r = wk.r;
  const int32_t m1 = r - 1;
  c.P(1) = 2.0 * c.al(r) * b + c.al(m1);
  c.P(2) = 2.0 * a * c.al(r);
  c.Q(1) = static_cast<double>(c.al(r - 2)) - c.al(r);
  for (int32_t jj = 2; jj <= m1; ++jj) {
    if (jj == m1) {
      a = a / 2.0f;
      b = b / 2.0f;
    }
    c.P(jj + 1) = 0.0;
    for (int32_t k = 1; k <= jj; ++k) {
      c.A(k) = c.P(k);
      c.P(k) = 2.0 * b * c.A(k);
    }
    c.P(2) = c.P(2) + 2.0 * a * c.A(1);
    for (int32_t k = 1; k <= jj - 1; ++k) c.P(k) = c.P(k) + c.Q(k) + a * c.A(k + 1);
    for (int32_t k = 3; k <= jj + 1; ++k) c.P(k) = c.P(k) + a * c.A(k - 1);
    if (jj < m1) {
      for (int32_t k = 1; k <= jj; ++k) c.Q(k) = -c.A(k);
      c.Q(1) = c.Q(1) + c.al(r - 1 - jj);
    }
  }
  for (int32_t jj = 1; jj <= r; ++jj) c.al(jj) = static_cast<float>(c.P(jj));
}

// H(1..r) from alpha: for odd N the cosine terms are the coefficients
// themselves; for even N the factor cos(pi f) is multiplied back in.
void fold_half_response(int32_t r, bool odd, Coefficients& c, std::array<float, kMaxHalf>& half) {
  auto H = [&half](int32_t j) -> float& { return half[static_cast<size_t>(j - 1)]; };
  if (odd) {
    for (int32_t jj = 1; jj <= r - 1; ++jj) H(jj) = 0.5f * c.al(r + 1 - jj);
    H(r) = c.al(1);
  } else {
    H(1) = 0.25f * c.al(r);
    for (int32_t jj = 2; jj <= r - 1; ++jj)
      H(jj) = static_cast<float>(0.25 * (static_cast<double>(c.al(r + 1 - jj)) + c.al(r + 2 - jj)));
    H(r) = static_cast<float>(0.5 * c.al(1) + 0.25 * c.al(2));
  }
}

}  // namespace

void sample_approximation(Work& wk, std::array<double, kMaxHalf>& samples, bool transformed, float a,
                          float b) {
  const int32_t r = wk.r;
  const auto cn = static_cast<float>(2 * r - 1);
  const float dt = 1.0f / cn;
  auto A = [&samples](int32_t j) -> double& { return samples[static_cast<size_t>(j - 1)]; };
  // The scan decides which samples are interpolated; their values are then
  // computed in one batch.
  std::array<double, kMaxHalf> pending_xi{};
  std::array<int32_t, kMaxHalf> pending{};
  int32_t count = 0;
  int32_t l = 1;
  for (int32_t jj = 1; jj <= r; ++jj) {
    float phi = static_cast<float>(jj - 1) * dt;
    const double c = std::cos(wk.pi2 * static_cast<double>(phi));
    auto v = static_cast<float>(c);
    if (transformed) {
      v = static_cast<float>((static_cast<double>(v) - b) / a);
      // Rounding can carry v just past +-1 when the band region touches 0 or 0.5.
      v = std::clamp(v, -1.0f, 1.0f);
      const float root = static_cast<float>(std::sqrt(1.0 - static_cast<double>(v) * v));
      const float angle = static_cast<float>(std::atan2(static_cast<double>(root), static_cast<double>(v)));
      phi = static_cast<float>(static_cast<double>(angle) / wk.pi2);
    }
    for (;;) {
      const auto xe = static_cast<float>(wk.x(l));
      if (v > xe) {
        if (v - xe < kSampleTolerance) {
          A(jj) = wk.y(l);
        } else {
          // The abscissa of phi; in direct mode phi is unchanged and so is c.
          pending_xi[static_cast<size_t>(count)] =
              transformed ? std::cos(wk.pi2 * static_cast<double>(phi)) : c;
          pending[static_cast<size_t>(count++)] = jj;
        }
        break;
      }
      if (xe - v < kSampleTolerance) {
        A(jj) = wk.y(l);
        break;
      }
      ++l;
    }
    if (l > 1) --l;
  }
  std::array<double, kMaxHalf> values{};
  wk.evaluator.run(wk.nodes(), pending_xi.data(), count, values.data());
  for (int32_t k = 0; k < count; ++k) A(pending[static_cast<size_t>(k)]) = values[static_cast<size_t>(k)];
}

bool recover_half_response(Work& wk, std::array<float, kMaxHalf>& half, bool& transformed) {
  const int32_t r = wk.r;
  const int32_t n = wk.n();
  wk.x(r + 2) = -2.0;  // below every abscissa: ends the sample scan
  const auto cn = static_cast<float>(2 * r - 1);

  transformed = !((wk.f(1) < 0.01f && wk.f(n) > 0.49f) || r <= 3);
  float a = 0.0f;
  float b = 0.0f;
  if (transformed) {
    const double c1 = wk.xi(1);
    const double c2 = wk.xi(n);
    a = static_cast<float>(2.0 / (c1 - c2));
    b = static_cast<float>(-(c1 + c2) / (c1 - c2));
  }

  Coefficients c;
  sample_approximation(wk, c.samples, transformed, a, b);
  inverse_cosine_transform(wk, c, cn);
  if (transformed) back_convert(wk, c, a, b);
  fold_half_response(r, wk.length % 2 == 1, c, half);

  for (int32_t jj = 0; jj < r; ++jj) {
    if (!std::isfinite(half[static_cast<size_t>(jj)])) return false;
  }
  return true;
}

}  // namespace dravon::detail
