// The mask of an FIR specification header (filter_file::FirHeader): the
// bands the level must keep to, drawn and judged as the IIR mask is.
#pragma once

#include <vector>

#include "dsp/fir_bands.hpp"
#include "graph/view_set.hpp"

namespace graph {

// A band with a ripple R dB about its amplitude A keeps the level between
// 20 log10(A - D) and 20 log10(A + D), D = A (10^(R/20) - 1): a lower
// bound (drawn as a passband's) and an upper one (as a stopband's); a
// band with an attenuation A dB keeps it at or below -A dB. The bounds
// are absolute (the amplitudes are the specification's, not relative to
// the passbands' peak). A band without a target, or whose amplitude
// slopes (A1 != A2), has no mask. Frequencies normalised by spec.fs.
std::vector<MaskBand> fir_mask_bands(const dsp::FirSpec& spec);

}  // namespace graph
