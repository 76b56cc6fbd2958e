// The header of the suite's filter files: one list of keys, the one rule
// for the unit of their frequencies, and the FIR specification header.
//
// A header line is "# KEY = VALUE". A ".sos" file's header holds, in this
// order: program, prototype (iirdesign), design, type, the edges (WS and WP,
// or WS1 WS2 WP1 WP2), FS, AS, AP, order, reported order (when it differs),
// then the unit line and the layout line.
//
// A ".dat" file may start with the FIR specification header, in this
// order (firdesign writes it):
//   # program = firdesign
//   # method = remez                 (or window, ...)
//   # window = kaiser                (optional)
//   # length = N
//   # symmetry = even                (or odd)
//   # FS = F
//   # band K = LO HI A1 A2 W         one line per band, K from 1, optionally
//                                    followed by " ripple R" or " attenuation A"
//   # frequencies in Hz, amplitudes linear, ripple and attenuation in dB
//                                    (or "frequencies normalised to FS = 1, ...")
//   # one tap per line, h(0) first
// A ".dat" file without a header (narvok's and dravon's filter.dat) holds
// its taps alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/fir_bands.hpp"
#include "dsp/iir_spec.hpp"

namespace filter_file {

namespace keys {
inline constexpr std::string_view kProgram = "program";
inline constexpr std::string_view kPrototype = "prototype";
inline constexpr std::string_view kDesign = "design";
inline constexpr std::string_view kType = "type";
inline constexpr std::string_view kWs = "WS";
inline constexpr std::string_view kWp = "WP";
inline constexpr std::string_view kWs1 = "WS1";
inline constexpr std::string_view kWs2 = "WS2";
inline constexpr std::string_view kWp1 = "WP1";
inline constexpr std::string_view kWp2 = "WP2";
inline constexpr std::string_view kFs = "FS";
inline constexpr std::string_view kAs = "AS";
inline constexpr std::string_view kAp = "AP";
inline constexpr std::string_view kOrder = "order";
inline constexpr std::string_view kReportedOrder = "reported order";
// The FIR specification header.
inline constexpr std::string_view kMethod = "method";
inline constexpr std::string_view kWindow = "window";
inline constexpr std::string_view kLength = "length";
inline constexpr std::string_view kSymmetry = "symmetry";
inline constexpr std::string_view kBand = "band";  // "band K"
inline constexpr std::string_view kRipple = "ripple";
inline constexpr std::string_view kAttenuation = "attenuation";
}  // namespace keys

// "frequencies in rad/s" or "frequencies in Hz": how a header's unit line
// starts.
std::string unit_line_start(dsp::FrequencyUnit unit);

// The one unit rule, the same for every reader: a header that writes
// "rad/s" anywhere is in rad/s; else one that has the word "Hz" (in any
// case) is in Hz; else it names no unit (the views then take rad/s, the
// designers' default). Only the ratio edge/FS enters a check, so the unit
// changes what one sample lasts and how the numbers are named.
std::optional<dsp::FrequencyUnit> header_unit(const std::vector<std::string>& header);

// The FIR specification header of a ".dat" file.
struct FirHeader {
  std::string program;  // "firdesign"
  std::string method;   // "remez", "window", ...
  std::string window;   // empty when the header has no window line
  int32_t length = 0;
  // even: h(n) = h(N-1-n); odd: h(n) = -h(N-1-n); none: a minimum-phase
  // filter, which has no symmetry.
  enum class Symmetry { Even, Odd, None } symmetry = Symmetry::Even;
  std::optional<dsp::FrequencyUnit> unit;  // nothing: normalised to FS = 1
  dsp::FirSpec spec;                       // spec.fs from the FS line
};

// The header read from a ".dat" file's comment lines (without their '#'
// removed), or a message naming the first fault. A header that has no
// "band" line is no FIR specification: nothing, and no message.
struct FirHeaderRead {
  std::optional<FirHeader> header;
  std::string error;  // when not empty: the header is refused
};
FirHeaderRead parse_fir_header(const std::vector<std::string>& lines);

// The text of a ".dat" file with its FIR specification header: the header
// lines above in their order, then one tap per line in the "%.16e" digits
// of the section lines; lines end in CR LF.
std::string fir_dat_text(const FirHeader& header, std::span<const double> taps);

}  // namespace filter_file
