// Entry of FIR2: grid set-up, initial extremals, exchange, recovery.
#include "dravon/fir2.hpp"

#include <limits>

#include "dravon/fir2_work.hpp"

namespace dravon {

// Runs the same set_up_grid that design_within starts with and keeps only its verdict; the work
// state is dropped.
std::optional<DesignStatus> layout_refusal(int32_t length, int32_t bands, int32_t density,
                                           const std::array<float, 2 * kMaxBands>& edges) {
  // Unit amplitudes and weights: the layout checks do not depend on them.
  DesignInput input;
  input.length = length;
  input.bands = bands;
  input.density = density;
  input.edges = edges;
  input.amplitudes.fill(1.0f);
  input.weights.fill(1.0f);
  detail::Work wk;
  return detail::set_up_grid(input, wk);
}

DesignResult design(const DesignInput& input) {
  // A finite deviation never exceeds infinity, so kBeyondBound cannot come out of this call.
  return design_within(input, std::numeric_limits<double>::infinity());
}

DesignResult design_within(const DesignInput& input, double deviation_bound) {
  DesignResult result;
  detail::Work wk;
  const std::optional<DesignStatus> refusal = detail::set_up_grid(input, wk);
  // Copied before the refusal is tested, so a refused result still shows what set-up left in wk.
  result.half = wk.r;
  result.grid = wk.grid;
  if (refusal) {
    result.status = *refusal;
    return result;
  }
  detail::initial_extremals(wk);

  // The counter goes up before the limit is tested, so kPassLimit returns with passes = 26 after
  // 25 full passes.
  result.status = detail::run_exchange(wk, deviation_bound, result.passes);
  result.deviation = wk.dev;
  // Filled in before the status check, so a design that ends without coefficients still reports
  // its extremals.
  for (int32_t j = 1; j <= wk.r + 1; ++j) result.extremals[static_cast<size_t>(j - 1)] = wk.e(j);
  if (!has_coefficients(result.status)) return result;

  if (!detail::recover_half_response(wk, result.half_response, result.transformed)) {
    result.status = DesignStatus::kOverflow;
    // Clears whatever recovery wrote before it failed, so kOverflow carries only zeros.
    result.half_response.fill(0.0f);
  }
  result.grid = wk.grid;
  return result;
}

std::array<float, kMaxCoefficients> full_response(const std::array<float, kMaxHalf>& half, int32_t length) {
  std::array<float, kMaxCoefficients> h{};
  // Beyond this range r could pass the 64 entries of half; the caller gets all zeros instead.
  if (length < kMinCoefficients || length > kMaxCoefficients) return h;
  // Odd lengths count the centre in r: N = 5 gives r = 3, and j = 3 writes index 2 twice with the
  // same value. N = 4 gives r = 2, with no shared centre.
  const int32_t r = length % 2 == 0 ? length / 2 : (length + 1) / 2;
  // h(J) = H(J) for J = 1..r and h(N+1-J) = H(J): symmetric about the centre.
  for (int32_t j = 1; j <= r; ++j) {
    h[static_cast<size_t>(j - 1)] = half[static_cast<size_t>(j - 1)];
    h[static_cast<size_t>(length - j)] = half[static_cast<size_t>(j - 1)];
  }
  return h;
}

}  // namespace dravon
