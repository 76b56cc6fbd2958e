// The command line of the IIR designers: the options they share (band
// type, edges, sampling frequency, attenuations, units, output), read and
// checked by the dialogue's own rules, and tormesk's and selvani's front
// end, which makes the design by the very dialogue a user would answer
// (run out of sight on answers built from the options), so that it writes
// the same files to the last byte.
//
// Another IIR program reuses the reading with options of its own:
//
//   int32_t order = 0;
//   iir::IirExtras extras;
//   extras.add = [&](console::OptionParser& parser) { parser.add("--order", order); };
//   extras.check = [&](const iir::IirCommand& c) { if (order < 0) throw console::UsageError{...}; };
//   const iir::IirCommand command = iir::read_iir_command(argc, argv, extras);  // throws UsageError
#pragma once

#include <complex>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/command_line.hpp"
#include "command_line/command_options.hpp"
#include "iir/dialogue.hpp"
#include "iir/prototype.hpp"
#include "iir/request.hpp"

namespace iir {

struct IirCommand {
  dsp::BandType type = dsp::BandType::lowpass;
  bool hz = false;  // --unit hz: the edges and FS were given in Hz
  // Edges and FS in rad/s (converted from Hz in double), AS and AP in dB,
  // as the options give them; the unused edges of the type stay 0.
  double ws = 0, wp = 0, ws1 = 0, ws2 = 0, wp1 = 0, wp2 = 0, fs = 0, as = 0, ap = 0;
  Request request;  // the same rounded to single precision, as the dialogue reads them
  // --output NAME (NAME.sos for filter.sos; empty when not given), --log,
  // --json, --strict (--plots is refused).
  console::DesignOutputs outputs;
  nlohmann::ordered_json given;       // the request in the units given
  nlohmann::ordered_json normalised;  // in rad/s
};

// A program's own options beside the shared ones: `add` puts them on the
// parser; `check` judges them once the shared ones are read and checked,
// throwing console::UsageError.
struct IirExtras {
  std::function<void(console::OptionParser&)> add;
  std::function<void(const IirCommand&)> check;
  // The program's ranges differ from tormesk's: the edges, FS, AS and AP
  // are read but left to `check` to judge.
  bool own_ranges = false;
  // The ranges a missing --as or --ap is told with.
  std::string as_range = "10 to 70 dB";
  std::string ap_range = "above 0 and at most 8 dB";
};

// Reads and checks the shared options (and the extras): --type, --ws,
// --wp, --fs, --as, --ap, --unit hz|rad/s, --output, --log, --json,
// --strict. Throws console::UsageError naming the option.
IirCommand read_iir_command(int argc, const char* const* argv, const IirExtras& extras = {});

// A design's sections as JSON rows [b0, b1, b2, a0, a1, a2].
nlohmann::ordered_json sections_json(const std::vector<Biquad>& sections);

// The zeros, poles and gain of a design into a JSON result, beside its
// sections: "zeros" and "poles" as [re, im] pairs (conjugates included),
// "gain" the k of H(z) = k prod(1 - z_i/z) / prod(1 - p_i/z) when it is a
// normal double (not when it lies beyond the double range).
void add_zeros_poles_gain(nlohmann::ordered_json& result, const std::vector<std::complex<double>>& zeros,
                          const std::vector<std::complex<double>>& poles, double gain);

// The whole command line of tormesk or selvani; argv[0] is the program.
// Returns the exit status: 0 designed, 1 no design (the reason on `err`),
// 2 a usage error (nothing written), 4 a warning under --strict, 5 a file
// or `out` not written.
int32_t run_iir_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                             const console::ProgramInfo& program, const ProgramTexts& texts,
                             const PrototypeKind& prototype);

}  // namespace iir
