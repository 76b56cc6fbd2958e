// The usage text of iirdesign's --help, on one 80-column screen; the
// manual page holds the detail.
#include "iirdesign/program_info.hpp"

#include <string_view>

namespace iirdesign {
namespace {

constexpr std::string_view kHelp =
    R"(Usage: iirdesign [--help | --version]

Designs IIR filters (lowpass, highpass, bandpass, bandstop) in double
precision from a Butterworth, Chebyshev I, Chebyshev II, elliptic or Bessel
analogue prototype and the bilinear transform, as second-order sections of
the minimum order (up to 99; Bessel up to 20). Band edges and the sampling
frequency are in rad/s, attenuations in dB (AP up to 10, AS up to 150).

It asks its questions on the terminal, or reads the answers from standard
input, one per line, when they are piped in: the prototype (1 to 5), the
filter type (1 to 4), then the questions of tormesk.

Files, in the current folder:
  iirdesign.log the specification, order, sections and check of every
                design of the run (created anew at each start)
  filter.sos    the sections of the latest design, one row
                "b0 b1 b2 a0 a1 a2" each, 17 digits, overall gain folded in

Exit status: 0 completed, 1 stopped, 2 an answer that is not a number or is
too long, 3 input ended before the run was done, 130 interrupted (Ctrl-C).
See iirdesign(1).
)";

}  // namespace

console::ProgramInfo program_info() { return {"iirdesign", kHelp, console::suite_version()}; }

}  // namespace iirdesign
