// filter.sos: the second-order sections of a design in double precision,
// in the layout that numerical tools load as a matrix.
//
//   # comment lines: program, prototype, design number, type, edges, FS,
//   #                AS, AP, order (the keys of schema.hpp, in this order)
//   b0 b1 b2 a0 a1 a2      one line per section, coefficients of z^0, z^-1,
//   ...                    z^-2, 17 significant digits
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/biquad.hpp"
#include "dsp/iir_spec.hpp"

namespace filter_file {

inline constexpr std::string_view kSosFileName = "filter.sos";

struct SosHeader {
  std::string_view program;    // "tormesk"
  std::string_view prototype;  // "elliptic"; empty: no prototype line
  int32_t design = 0;
  // The band type, edges, FS, AS, AP and their unit as entered.
  dsp::IirSpec spec;
  // The values are written with 17 significant digits (%.17g: tormesk's
  // and selvani's answers as typed, read in double), else in the shortest
  // form that reads back as the same double (iirdesign's).
  bool seventeen_digits = false;
  int32_t order = 0;
  // The order of the reported sections when it differs from `order` (a
  // line "# reported order = N" follows the order); 0 otherwise.
  int32_t reported_order = 0;
  // The gain lies in every section's numerator, not the first alone (a
  // line says so after the layout line).
  bool gain_spread = false;
};

// The whole text of the file, lines ended by CR LF as every file of the
// suite.
std::string sos_text(const SosHeader& header, const std::vector<dsp::Biquad>& sections);

// A section's line: b0 b1 b2 a0 a1 a2, each as "%.16e" writes it (the
// double rounded exactly to 17 significant digits), by std::to_chars,
// which gives the same digits many times faster than the C library.
std::string coefficients_line(const dsp::Biquad& section);

// One value in those 17 digits, as the taps and band values of an FIR
// file are written.
std::string exact_digits(double value);

}  // namespace filter_file
