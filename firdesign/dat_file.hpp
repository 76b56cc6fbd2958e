// NAME.dat of a firdesign design: the `#` header (program, method, window,
// length, symmetry, FS, every band with its amplitudes, weight and target,
// the units) and one tap a line, h(0) first, each as "%.16e" writes it
// (17 significant digits, the double exactly), lines ended CR LF as every
// file of the suite.
#pragma once

#include <string>
#include <vector>

#include "firdesign/design.hpp"
#include "firdesign/request.hpp"

namespace firdesign {

// One tap's line, std::to_chars in scientific form with 16 decimals.
std::string tap_text(double value);

// `normalised`: FS was not given (FS = 1).
std::string dat_text(const Request& request, const Design& design, bool normalised);

}  // namespace firdesign
