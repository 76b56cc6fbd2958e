// Entry of what one design needs: the number of coefficients, then
// the bands, their edges, amplitudes and weights. Answers the design
// cannot take are refused with a console line and asked again.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "dravon/fir2.hpp"

namespace dravon {

// N, 3 .. 128.
int32_t ask_length(console::Console& console);

struct AcceptedDesign {
  DesignInput input;
  DesignResult result;  // always carries coefficients
};

// The number of bands (2 .. 5), the band edges, amplitudes and weights for
// a filter of `length` coefficients, asked until FIR2 can design them; the
// design is made here, silently, so that a refusal can still ask again.
AcceptedDesign ask_bands_and_design(console::Console& console, int32_t length);

}  // namespace dravon
