// filter.sos of tormesk and selvani: their answers as typed, in double, as
// the header of filter_file::sos_text.
//
//   # comment lines: program, design number, type, edges, FS, AS, AP, order
//   b0 b1 b2 a0 a1 a2      one line per section, coefficients of z^0, z^-1,
//   ...                    z^-2, 17 significant digits, a0 = 1
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filter_file/sos_file.hpp"
#include "iir/request.hpp"

namespace iir {

using dsp::Biquad;
using filter_file::kSosFileName;

struct SosHeader {
  std::string_view program;  // "tormesk"
  int32_t design = 0;
  dsp::BandType type = dsp::BandType::lowpass;
  ExactRequest request;  // the answers as typed, read in double
  int32_t order = 0;
  // The order of the reported sections when it differs from `order` (a
  // line "# reported order = N" follows the order); 0 otherwise.
  int32_t reported_order = 0;
};

// The whole text of the file (filter_file::sos_text), lines ended by CR LF
// as every file of the suite. The header values are the typed answers in
// double, each with 17 significant digits (%.17g: enough for any double to
// read back as itself).
std::string sos_text(const SosHeader& header, const std::vector<Biquad>& sections);

using filter_file::coefficients_line;

}  // namespace iir
