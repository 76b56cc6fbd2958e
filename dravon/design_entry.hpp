// Entry of what one design needs: the number of coefficients, then
// the bands, their edges, amplitudes and weights. Answers the design
// cannot take are refused with a console line and asked again.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "dravon/design_check.hpp"
#include "dravon/fir2.hpp"

namespace dravon {

// N, 3 .. 128.
int32_t ask_length(console::Console& console);

struct AcceptedDesign {
  DesignInput input;
  DesignResult result;    // always carries coefficients
  bool prepared = false;  // the result is the prepared design's
};

// A design made before the dialogue asks for it (by a command line, for the
// answers it gives), with its check: taken in place of designing again
// when the answers give its very input. The design is a pure function of
// its input, so the outputs are the same.
struct PreparedDesign {
  DesignInput input;
  DesignResult result;
  DesignCheck check;
};

// The number of bands (2 .. 5), the band edges, amplitudes and weights for
// a filter of `length` coefficients, asked until FIR2 can design them; the
// design is made here (or taken from `prepared`), silently, so that a
// refusal can still ask again.
AcceptedDesign ask_bands_and_design(console::Console& console, int32_t length,
                                    const PreparedDesign* prepared = nullptr);

}  // namespace dravon
