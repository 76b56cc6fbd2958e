// The bands of an IIR request for the whole-band check, and the check's
// names as the IIR programs use them.
#pragma once

#include <vector>

#include "dsp/band_check.hpp"
#include "iir/request.hpp"

namespace iir {

using dsp::Band;
using dsp::BandCheck;
using dsp::BandCheckTolerances;
using dsp::BandEdges;
using dsp::BandWorst;
using dsp::check_bands;
using dsp::gain_db;
using dsp::kBandToleranceDb;
using dsp::largest_pole_modulus;
using dsp::section_stable;
using dsp::SectionPole;

// The bands of a filter type, ascending.
std::vector<Band> bands_of(dsp::BandType type, const BandEdges& edges, double fs);

}  // namespace iir
