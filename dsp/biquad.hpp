// A second-order section in double precision, the unit of every IIR
// cascade of the suite.
#pragma once

#include <array>

namespace dsp {

// (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2). A first-order
// section has b2 = a2 = 0.
struct Biquad {
  std::array<double, 3> b{};
  std::array<double, 3> a{};
};

}  // namespace dsp
