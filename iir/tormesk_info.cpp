// The usage text of tormesk's --help: what it does, how it takes its
// answers, the files it writes and its exit statuses, on one 80-column
// screen; the manual page holds the detail.
#include "iir/tormesk_info.hpp"

#include <string_view>

namespace iir {
namespace {

constexpr std::string_view kHelp =
    R"(Usage: tormesk [--help | --version]

Designs IIR filters (lowpass, highpass, bandpass, bandstop) from a Chebyshev
analogue prototype and the bilinear transform, as second-order sections.
Band edges and the sampling frequency are in rad/s, attenuations in dB.

It asks its questions on the terminal, or reads the answers from standard
input, one per line, when they are piped in. Numbers are taken as written
(1000, 1000. and 1.0E3 are the same).

Files, in the current folder:
  tormesk.log   the specification and the sections of every design of the
                run, 7 digits (created anew at each start)
  filter.sos    the sections of the latest design in double precision, one
                row "b0 b1 b2 a0 a1 a2" each, overall gain folded in; loads
                with numpy.loadtxt for scipy.signal.sosfilt

Exit status: 0 completed, 1 stopped, 2 an answer that is not a number or is
too long, 3 input ended before the run was done, 5 a file or standard output
could not be written, 130 interrupted (Ctrl-C).
See tormesk(1).
)";

}  // namespace

console::ProgramInfo tormesk_info() { return {"tormesk", kHelp, console::suite_version()}; }

}  // namespace iir
