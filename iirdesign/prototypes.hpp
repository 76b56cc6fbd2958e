// iirdesign's five prototypes are those of the double-precision IIR chain
// (iir/analogue_prototypes.*): their names as iirdesign uses them.
#pragma once

#include "iir/analogue_prototypes.hpp"

namespace iirdesign {

using iir::exact::analogue_prototype;
using iir::exact::AnaloguePrototype;
using iir::exact::bessel_attenuation;
using iir::exact::db_excess;
using iir::exact::Prototype;
using iir::exact::prototype_name;
using iir::exact::prototype_title;
using iir::exact::Roots;

}  // namespace iirdesign
