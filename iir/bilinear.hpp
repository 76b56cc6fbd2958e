// Bilinear transform s = (2/T)(z - 1)/(z + 1) of the analogue sections and
// their normalisation to a leading denominator coefficient of 1.
#pragma once

#include <cstdint>

#include "iir/band_transform.hpp"

namespace iir {

// Maps out.sections[0..nsec-1] in place to the z-domain for an order-n
// design of the given type. Afterwards each row is
//   (a0 + a1 z + a2 z^2) / (b0 + b1 z + b2 z^2)
// with b2 = 1 for every second-order section; the first-order section of
// an odd lowpass or highpass (row 0) has a2 = b2 = 0 and b1 = 1.
void bilinear_transform(dsp::BandType type, int32_t n, float t, AnalogueFilter& filter);

}  // namespace iir
