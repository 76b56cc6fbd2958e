// filter.sos: the second-order sections of the latest design in double
// precision, in the layout that numerical tools load as a matrix.
//
//   # comment lines: program, design number, type, edges, FS, AS, AP, order
//   b0 b1 b2 a0 a1 a2      one line per section, coefficients of z^0, z^-1,
//   ...                    z^-2, 17 significant digits, a0 = 1
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "iir/exact_design.hpp"
#include "iir/request.hpp"

namespace iir {

inline constexpr std::string_view kSosFileName = "filter.sos";

struct SosHeader {
  std::string_view program;  // "tormesk"
  int32_t design = 0;
  FilterType type = FilterType::kLowpass;
  Request request;
  int32_t order = 0;
  // The order of the reported sections when it differs from `order` (a
  // line "# reported order = N" follows the order); 0 otherwise.
  int32_t reported_order = 0;
};

// The whole text of the file, lines ended by CR LF as every file of the
// suite. The header values are the entered single-precision values in
// their shortest exact form.
std::string sos_text(const SosHeader& header, const std::vector<Biquad>& sections);

// The header of a design entered in double precision (iirdesign): the
// prototype named after the program, the values in their shortest exact
// double form, in the unit they were entered in ("rad/s" or "Hz").
struct SosDoubleHeader {
  std::string_view program;    // "iirdesign"
  std::string_view prototype;  // "elliptic"
  int32_t design = 0;
  FilterType type = FilterType::kLowpass;
  double ws = 0.0, wp = 0.0, ws1 = 0.0, ws2 = 0.0, wp1 = 0.0, wp2 = 0.0;
  double fs = 0.0, as = 0.0, ap = 0.0;
  int32_t order = 0;
  std::string_view unit = "rad/s";
  bool gain_spread = false;  // the gain lies in every section, not the first alone
};
std::string sos_text(const SosDoubleHeader& header, const std::vector<Biquad>& sections);

// A section's line: b0 b1 b2 a0 a1 a2, each as "%.16e" writes it (the
// double rounded exactly to 17 significant digits), by std::to_chars,
// which gives the same digits many times faster than the C library.
std::string coefficients_line(const Biquad& section);

}  // namespace iir
