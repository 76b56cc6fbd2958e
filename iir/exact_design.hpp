// The independent double-precision design of a reported filter, the one
// written to filter.sos: the same order, the same prewarped edges and the
// same prototype, carried as zeros, poles and gain from the closed-form
// prototype poles to the digital second-order sections.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "dsp/biquad.hpp"
#include "iir/band_transform.hpp"
#include "iir/prototype.hpp"
#include "iir/request.hpp"

namespace iir {

using dsp::Biquad;

struct ExactDesign {
  // As many sections as the report, in its order; a0 = 1 in each, the
  // overall gain folded into the first numerator (spread evenly over all
  // of them when it lies beyond the double range).
  std::vector<Biquad> sections;
  // The digital zeros and poles, and the gain k of
  // H(z) = k prod(1 - z_i/z) / prod(1 - p_i/z); 0 or infinity for a k
  // beyond the double range.
  std::vector<std::complex<double>> zeros, poles;
  double gain = 0.0;
};

// The design of order n for the request; `reported` (the single-precision
// digital sections of the same design) only decides the order of the two
// sections that a band design makes from each pole pair.
ExactDesign exact_design(FilterType type, const Request& request, int32_t n, const ExactPrototype& prototype,
                         const AnalogueFilter& reported);

}  // namespace iir
