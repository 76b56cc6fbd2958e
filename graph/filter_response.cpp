/*
 * Finds a filter's zeros and poles, treating FIR taps as one polynomial and a cascade section by
 * section, with each root tagged by its section's number.
 */
#include "graph/filter_response.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "dsp/polynomial_roots.hpp"
#include "dsp/quadratic.hpp"

namespace graph {

using Complex = std::complex<double>;

PoleZero pole_zero(const Filter& filter) {
  PoleZero pz;
  if (filter.kind == FilterFileKind::Coefficients) {
    if (filter.taps.size() > static_cast<std::size_t>(kMaxPoleZeroTaps)) {
      // Both root lists stay empty here, the poles included; a nonzero count marks this case.
      pz.unsolved_taps = static_cast<int32_t>(filter.taps.size());
      return pz;
    }
    for (const Complex& z : dsp::polynomial_roots(filter.taps)) pz.zeros.push_back({z, 0});
    // Starting at 1 gives N - 1 poles and none for an empty list, where an unsigned size less 1
    // would wrap.
    for (std::size_t k = 1; k < filter.taps.size(); ++k) pz.poles.push_back({Complex(0.0, 0.0), 0});
    return pz;
  }
  int32_t number = 0;
  for (const Section& s : filter.sections) {
    ++number;
    // Both must be zero: if only one is, z = 0 is a root of one side alone and does not cancel.
    const bool first_order = s[2] == 0.0 && s[5] == 0.0;
    // A first-order section b0 + b1 z^-1 over a0 + a1 z^-1 is
    // (b0 z + b1) / (a0 z + a1): drop the common factor z.
    const auto zeros =
        first_order ? dsp::quadratic_roots(0.0, s[0], s[1]) : dsp::quadratic_roots(s[0], s[1], s[2]);
    const auto poles =
        first_order ? dsp::quadratic_roots(0.0, s[3], s[4]) : dsp::quadratic_roots(s[3], s[4], s[5]);
    for (const Complex& z : zeros) pz.zeros.push_back({z, number});
    for (const Complex& p : poles) pz.poles.push_back({p, number});
  }
  return pz;
}

// Meaningful only when unsolved_taps is nonzero.
std::string unsolved_note(const std::string& name, const PoleZero& pz, bool with_name) {
  return (with_name ? name + ": " : std::string()) + "the zeros of " + std::to_string(pz.unsolved_taps) +
         " taps are not sought (more than " + std::to_string(kMaxPoleZeroTaps) + ")";
}

}  // namespace graph
