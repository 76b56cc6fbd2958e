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
#include "dravon/fir2_evaluate.hpp"

namespace dravon::detail {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the design relies on IEEE single and double arithmetic");

// 2 pi as 8 atan(1): pi = 4 atan(1) in double, doubled.
inline double two_pi() { return 2.0 * (4.0 * std::atan(1.0)); }

struct Work {
  int32_t r = 0;       // number of cosine terms
  int32_t length = 0;  // N
  double pi2 = two_pi();
  Grid grid;
  // cos(2 pi f(i)) of every grid point, computed once per design: the
  // abscissa at which the interpolant is evaluated, and x(j) when the point
  // is an extremal.
  std::array<double, kGridCapacity> abscissa{};
  std::array<int32_t, kExtremalCapacity> ext{};  // e(1..r+2)
  std::array<double, kExtremalCapacity> xs{};    // x(1..r+2)
  std::array<double, kExtremalCapacity> ys{};    // y(1..r+1)
  std::array<double, kExtremalCapacity> bary{};  // beta(1..r+1)
  double dev = 0.0;
  // The widest batch for the neighbours of all extremals at once, and one
  // of at most four lanes for the short runs of the search.
  BatchEvaluator evaluator = best_batch_evaluator();
  BatchEvaluator narrow_evaluator = best_batch_evaluator(4);

  int32_t n() const { return grid.size; }
  float& f(int32_t i) { return grid.freq[static_cast<size_t>(i - 1)]; }
  float d(int32_t i) const { return grid.desired[static_cast<size_t>(i - 1)]; }
  float w(int32_t i) const { return grid.weight[static_cast<size_t>(i - 1)]; }
  int32_t& e(int32_t j) { return ext[static_cast<size_t>(j - 1)]; }
  double& x(int32_t j) { return xs[static_cast<size_t>(j - 1)]; }
  double& y(int32_t j) { return ys[static_cast<size_t>(j - 1)]; }
  double& beta(int32_t j) { return bary[static_cast<size_t>(j - 1)]; }
  double xi(int32_t i) const { return abscissa[static_cast<size_t>(i - 1)]; }
  Nodes nodes() const { return {r + 1, xs.data(), bary.data(), ys.data()}; }
};

// The value of the current approximation at abscissa xi
// (see interpolant_value for the nodes and the cancelled denominator).
inline double approximation_at(const Work& wk, double xi) { return interpolant_value(wk.nodes(), xi); }

// Weighted error err(i) = (value - d(i)) w(i) from the approximation's value
// at grid point i: the value is rounded to single precision first, the
// product is formed and stored in single precision. An interpolant that
// swings beyond single precision gives an infinite error here; the search
// compares it like any other value (IEEE order), and only the final
// coefficients are required to be finite.
inline float weighted_error(const Work& wk, int32_t i, double value) {
  const auto rounded = static_cast<float>(value);
  return static_cast<float>((static_cast<double>(rounded) - wk.d(i)) * wk.w(i));
}

// Grid set-up and the initial extremals. Returns the refusal, or nothing
// when the design can go on.
std::optional<DesignStatus> set_up_grid(const DesignInput& input, Work& wk);
void initial_extremals(Work& wk);

// The exchange passes; ends with one of the three statuses that carry
// coefficients, or with kCoincidentAbscissae / kOverflow, or with
// kBeyondBound when a pass's deviation exceeds `deviation_bound`.
// `passes` receives the pass counter.
DesignStatus run_exchange(Work& wk, double deviation_bound, int32_t& passes);

// Samples A(1..r) of the last interpolant at the points cos(2 pi (J-1)/(2r-1)),
// taken in x directly or, in transformed mode, in t = a x + b. A sample
// within 1e-6 of an extremal abscissa takes that extremal's ordinate.
void sample_approximation(Work& wk, std::array<double, kMaxHalf>& samples, bool transformed, float a,
                          float b);

// Cosine coefficients and half impulse response from the last pass.
// Returns false when a coefficient is not finite.
bool recover_half_response(Work& wk, std::array<float, kMaxHalf>& half, bool& transformed);

}  // namespace dravon::detail
