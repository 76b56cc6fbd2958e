// Working storage of one FIR2 design and the small numerical operations
// shared by the exchange and the recovery. Internal to dravon_core.
//
// The algorithm is stated with arrays counted from 1; the accessors below
// take those 1-based indices and map them onto 0-based storage, so the
// exchange and recovery code reads like the algorithm.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "dravon/fir2.hpp"

namespace dravon::detail {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the design relies on IEEE single and double arithmetic");

// 2 pi as 8 atan(1): pi = 4 atan(1) in double, doubled.
inline double two_pi() { return 2.0 * (4.0 * std::atan(1.0)); }

struct Work {
  int32_t r = 0;      // number of cosine terms
  int32_t length = 0; // N
  double pi2 = two_pi();
  Grid grid;
  std::array<int32_t, kExtremalCapacity> ext{};  // e(1..r+2)
  std::array<double, kExtremalCapacity> xs{};    // x(1..r+2)
  std::array<double, kExtremalCapacity> ys{};    // y(1..r+1)
  std::array<double, kExtremalCapacity> bary{};  // beta(1..r+1)
  double dev = 0.0;

  int32_t n() const { return grid.size; }
  float& f(int32_t i) { return grid.freq[static_cast<size_t>(i - 1)]; }
  float d(int32_t i) const { return grid.desired[static_cast<size_t>(i - 1)]; }
  float w(int32_t i) const { return grid.weight[static_cast<size_t>(i - 1)]; }
  int32_t& e(int32_t j) { return ext[static_cast<size_t>(j - 1)]; }
  double& x(int32_t j) { return xs[static_cast<size_t>(j - 1)]; }
  double& y(int32_t j) { return ys[static_cast<size_t>(j - 1)]; }
  double& beta(int32_t j) { return bary[static_cast<size_t>(j - 1)]; }
};

// Barycentric weight beta(j) over the abscissae x(1..r+1). The product of
// the 2(x(j) - x(i)) is taken in `stride` interleaved passes so that it
// neither overflows nor underflows for 65 points. Returns false when two
// abscissae coincide (the product would be zero).
inline bool barycentric_weight(Work& wk, int32_t j, int32_t stride, double& out) {
  const int32_t count = wk.r + 1;
  double product = 1.0;
  const double xj = wk.x(j);
  for (int32_t l = 1; l <= stride; ++l) {
    for (int32_t i = l; i <= count; i += stride) {
      if (i == j) continue;
      product = product * (2.0 * (xj - wk.x(i)));
    }
  }
  if (product == 0.0) return false;
  out = 1.0 / product;
  return std::isfinite(out);
}

// Barycentric Lagrange value of the current approximation at abscissa xi.
// At an abscissa equal to a node the interpolant takes that node's
// ordinate; the formula itself would divide by zero there. When the
// denominator cancels to zero (an interpolant swinging far beyond its
// ordinates, in a badly conditioned design) the value is the one IEEE
// division would give, an infinity of the sign of num/den (not a number
// for 0/0), without dividing: the search then treats it as an unbounded
// error, and a design whose coefficients end up infinite is refused.
inline double approximation_at(Work& wk, double xi) {
  double num = 0.0;
  double den = 0.0;
  for (int32_t j = 1; j <= wk.r + 1; ++j) {
    const double diff = xi - wk.x(j);
    if (diff == 0.0) return wk.y(j);
    const double c = wk.beta(j) / diff;
    den += c;
    num += c * wk.y(j);
  }
  if (den == 0.0) {
    if (num == 0.0 || std::isnan(num)) return std::numeric_limits<double>::quiet_NaN();
    const bool negative = std::signbit(num) != std::signbit(den);
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return num / den;
}

inline double approximation_at_grid(Work& wk, int32_t i) {
  return approximation_at(wk, std::cos(wk.pi2 * static_cast<double>(wk.f(i))));
}

// Weighted error err(i) = (value - d(i)) w(i): the value is rounded to single
// precision first, the product is formed and stored in single precision.
// An interpolant that swings beyond single precision gives an infinite
// error here; the search compares it like any other value (IEEE order), and
// only the final coefficients are required to be finite.
inline float weighted_error(Work& wk, int32_t i) {
  const float value = static_cast<float>(approximation_at_grid(wk, i));
  return static_cast<float>((static_cast<double>(value) - wk.d(i)) * wk.w(i));
}

// Grid set-up and the initial extremals. Returns the refusal, or nothing
// when the design can go on.
std::optional<DesignStatus> set_up_grid(const DesignInput& input, Work& wk);
void initial_extremals(Work& wk);

// The exchange passes; ends with one of the three statuses that carry
// coefficients, or with kCoincidentAbscissae / kOverflow. `passes` receives
// the pass counter.
DesignStatus run_exchange(Work& wk, int32_t& passes);

// Samples A(1..r) of the last interpolant at the points cos(2 pi (J-1)/(2r-1)),
// taken in x directly or, in transformed mode, in t = a x + b. A sample
// within 1e-6 of an extremal abscissa takes that extremal's ordinate. The
// grid's first frequency lends itself to the evaluation and is restored.
void sample_approximation(Work& wk, std::array<double, kMaxHalf>& samples, bool transformed, float a,
                          float b);

// Cosine coefficients and half impulse response from the last pass.
// Returns false when a coefficient is not finite.
bool recover_half_response(Work& wk, std::array<float, kMaxHalf>& half, bool& transformed);

}  // namespace dravon::detail
