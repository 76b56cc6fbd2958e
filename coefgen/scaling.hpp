// Scaling of an IIR cascade for fixed-point arithmetic: the gain of the
// cascade is spread over the sections' numerators so that the signal at
// each section's output stays within range.
#pragma once

#include <vector>

#include "coefgen/cascade.hpp"

namespace coefgen {

enum class Scaling {
  None,  // the file's sections as they are (its gain in the first section)
  Peak,  // the L-infinity norm from the input to each section's output is 1
  L2,    // the L2 norm of the same is 1
};

struct ScaledCascade {
  std::vector<Biquad> sections;
  // The factor each section's numerator was multiplied by; their product
  // is 1, so the cascade's response is unchanged.
  std::vector<double> factors;
};

// Sections 1 .. K-1 are scaled so that the norm from the input to their
// output is 1; the last section takes what remains, keeping the overall
// response the file's. A partial cascade whose norm is zero keeps its
// factor 1.
ScaledCascade scale_cascade(const std::vector<Biquad>& sections, Scaling scaling);

// The norms of the first `count` sections of a cascade.
double peak_gain(const std::vector<Biquad>& sections, std::size_t count);
double l2_norm(const std::vector<Biquad>& sections, std::size_t count);

}  // namespace coefgen
