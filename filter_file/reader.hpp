// The designed filters as files: "NAME.sos", a cascade of second-order
// sections, and "NAME.dat", the coefficients of an FIR filter.
//
// A ".sos" file starts with comment lines beginning with '#' (the designing
// program, the filter type, the edges, the sampling frequency, ...), then
// holds one line per section, "b0 b1 b2 a0 a1 a2": the coefficients of
// z^0, z^-1 and z^-2 of the section's numerator and denominator, separated
// by blanks. Comment lines and blank lines may stand anywhere.
//
// A ".dat" file holds one real per line, h(0) first, in the suite's record
// form (a leading blank, any decimal form, CR LF or LF line ends); blank
// lines may only follow the last value. It may start with comment lines:
// the FIR specification header of schema.hpp, read into Filter::fir_spec.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/iir_spec.hpp"
#include "filter_file/schema.hpp"
#include "filter_file/text_lines.hpp"

namespace filter_file {

enum class FilterFileKind {
  None,          // not a filter file: a plot name, NAME.DAT
  Sections,      // "*.sos"
  Coefficients,  // "*.dat"
};

// By the file name's ending, which must be lower case: "LOGPLOT.DAT" and
// every name without one of the two endings keep meaning a plot name.
FilterFileKind filter_file_kind(std::string_view argument);

// No design of the suite goes beyond these (firdesign writes up to 131072
// taps); a file beyond them is refused. The byte limit holds the longest
// FIR with 64 characters a tap (firdesign writes 25) and a 64 kB header.
inline constexpr int32_t kMaxSections = 200;
inline constexpr int32_t kMaxCoefficients = 131072;
inline constexpr LineLimits kFilterFileLimits{1024,
                                              64 * static_cast<std::size_t>(kMaxCoefficients) + 64 * 1024};

using Section = std::array<double, 6>;  // b0 b1 b2 a0 a1 a2

using dsp::BandType;

// What a designer's header asks of the filter ("# type = bandpass",
// "# WS1 = 1000", ..., "# AS = 40", "# AP = 1"). The edges are in the unit
// of the header's FS (rad/s, or Hz when the header says "frequencies in
// Hz"): an edge's place on the frequency axis is edge / FS whatever the
// unit; `unit` is the header's by the one rule (header_unit), rad/s when it
// names none. The edges by band type: WS and WP, or WS1 WS2 WP1 WP2
// (stop_edges() and pass_edges() give them as pairs).
using FilterRequirements = dsp::IirSpec;

struct Filter {
  FilterFileKind kind = FilterFileKind::None;
  std::vector<Section> sections;  // Sections
  std::vector<double> taps;       // Coefficients
  // From the header: the sampling frequency (0 when none is given; a
  // ".dat" file's from its FIR header alone) and the filter's description, empty when the header names
  // none: the prototype when named, else the program of its "program ="
  // line, and the band type, for example "Chebyshev lowpass" or
  // "selvani highpass".
  double fs = 0.0;
  std::string type;
  // The header's requirements, when it gives the band type, every edge of
  // that type, FS, AS and AP, in a consistent order (the passband and
  // stopband edges on their sides of each other, all within 0 to FS/2,
  // 0 <= AP < AS).
  std::optional<FilterRequirements> requirements;
  // The header's comment lines as read, blanks around them trimmed.
  std::vector<std::string> header;
  // The unit of the header's frequencies by the one rule of schema.hpp
  // (header_unit), whatever else the header gives; nothing when it names
  // none.
  std::optional<dsp::FrequencyUnit> unit;
  // From a ".dat" file's FIR specification header: its bands (in the unit
  // of its FS, which is also `fs`), and the rest of the header.
  std::optional<dsp::FirSpec> fir_spec;
  std::optional<FirHeader> fir_header;
};

struct FilterRead {
  bool ok = false;
  Filter filter;
  std::string error;  // when !ok: names the file, the line and the fault
};

// Reads a filter of the given kind from a stream; `file_name` only names
// it in the messages.
FilterRead parse_filter(std::istream& in, FilterFileKind kind, std::string_view file_name);

// Opens and reads the file.
FilterRead read_filter_file(const std::string& file_name, FilterFileKind kind);

// The sampling frequency a header comment line gives: the word "FS",
// then optional "=" or ":", then a positive number ("# FS = 10000",
// "# FS 10000", "# ..., FS = 10000, AS = 40"). 0 when the line has none.
double header_sampling_frequency(std::string_view comment);

// The number a header comment line gives for the upper-case word `name`
// ("WP1", "AS"), in the same forms as FS; nothing when the line has none.
std::optional<double> header_value(std::string_view comment, std::string_view name);

// The requirements in a header (its comment lines), or nothing; see
// Filter::requirements.
std::optional<FilterRequirements> header_requirements(const std::vector<std::string>& header, double fs);

// How long one sample lasts in the time unit of the header's frequencies:
// 2 pi / FS for rad/s (stated, or implied by a ".sos" header that names no
// unit: the designers' default), 1 / FS for Hz and for frequencies
// normalised to FS (a ".dat" FIR header without a unit). 0 without FS.
double sample_period(const Filter& filter);

// The order of the cascade as a rational function of z^-1: the higher of
// the numerators' total degree and the denominators' total degree. For an
// FIR filter the number of coefficients less one.
int32_t filter_order(const Filter& filter);

}  // namespace filter_file
