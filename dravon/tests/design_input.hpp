// Builds the input of one FIR2 design from lists of band values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "dravon/fir2.hpp"

namespace dravon::testing {

inline DesignInput make_input(int32_t n, std::initializer_list<float> edges,
                              std::initializer_list<float> amps, std::initializer_list<float> weights) {
  DesignInput input;
  input.length = n;
  input.bands = static_cast<int32_t>(amps.size());
  std::copy(edges.begin(), edges.end(), input.edges.begin());
  std::copy(amps.begin(), amps.end(), input.amplitudes.begin());
  std::copy(weights.begin(), weights.end(), input.weights.begin());
  return input;
}

}  // namespace dravon::testing
