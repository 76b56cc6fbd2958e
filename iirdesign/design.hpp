// iirdesign's design is the double-precision IIR chain (iir/digital_design.*):
// its names as iirdesign uses them.
#pragma once

#include "iir/digital_design.hpp"
#include "iirdesign/prototypes.hpp"

namespace iirdesign {

using iir::exact::Band;
using iir::exact::band_geometry;
using iir::exact::digital_design;
using iir::exact::DigitalDesign;
using iir::exact::edges_valid;
using iir::exact::Geometry;
using iir::exact::is_band;
using iir::exact::kMaxOrder;
using iir::exact::minimum_order;
using iir::exact::passband_edges;
using iir::exact::passband_valid;
using iir::exact::prewarp;
using iir::exact::sampling_valid;
using iir::exact::Specification;
using iir::exact::stopband_valid;

}  // namespace iirdesign
