// The texts coefgen writes: the code and number formats of the targets,
// and the quantized filter as a filter file again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "coefgen/arithmetic.hpp"
#include "coefgen/check.hpp"
#include "coefgen/quantize.hpp"
#include "coefgen/scaling.hpp"

namespace coefgen {

enum class Format { C, CmsisF32, CmsisQ15, CmsisQ31, Coe, Csv, Json, MiniDsp, IntelFir, Wav };

// Everything a format may show.
struct Document {
  Format format = Format::C;
  RealType type = RealType::Float;  // of Format::C
  std::string name = "filter";      // a C identifier
  std::string source;               // the input file's name
  std::vector<std::string> header;  // the design header's lines, "# ..."
  Quantized quantized;
  Rounding rounding = Rounding::Nearest;
  Scaling scaling = Scaling::None;
  std::vector<double> factors;  // of the scaling, one per section
  CheckResult check;
  std::optional<int32_t> min_bits;    // when --min-bits found one
  std::vector<std::string> report;    // the report's lines, also the comment block's
  std::vector<std::string> warnings;  // "Warning: ..."
  double fs = 0.0;                    // the header's, 0 without
  std::string fs_unit;                // "Hz", "rad/s" or ""
  int32_t sample_rate = 48000;        // of a WAV file, in Hz
  int32_t radix = 10;                 // of the coe words
  std::optional<Program> routine;     // the reference routine, in a C header
};

// The postShift of the library's fixed-point layouts: the fraction length
// is bits - 1 - postShift.
int32_t post_shift(const Quantized& q);

// The document in its format, whole.
std::string render(const Document& d);

// The quantized filter as a filter file: the same header and a line
// saying how it was quantized, then the rows (".sos") or the taps (".dat").
std::string filter_file_text(const Document& d);

}  // namespace coefgen
