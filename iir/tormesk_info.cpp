// The usage text of tormesk's --help: what it does, how it takes its
// answers, the files it writes and its exit statuses, on one 80-column
// screen; the manual page holds the detail.
#include "iir/tormesk_info.hpp"

#include <string_view>

namespace iir {
namespace {

constexpr std::string_view kHelp =
    R"(Usage: tormesk                     the dialogue (asks, or reads piped answers)
       tormesk --type T --ws W --wp W --fs FS --as AS --ap AP [OPTION...]
       tormesk --help | --version
IIR filters from a Chebyshev analogue prototype and the bilinear transform,
as second-order sections.

  --type lowpass|highpass|bandpass|bandstop
  --ws W, --wp W   the stopband and passband edge (W1,W2 for the band types)
  --fs FS          the sampling frequency
  --unit hz        edges and FS in Hz (else rad/s, as the dialogue asks them)
  --as AS          stopband attenuation, 10 to 70 dB
  --ap AP          passband attenuation, above 0 and at most 8 dB
  --output NAME    NAME.sos for filter.sos
  --log            tormesk.log, as the dialogue always keeps it
  --json           one JSON document on stdout   --strict  a warning: status 4
Example: tormesk --type lowpass --ws 2000 --wp 1000 --fs 10000 --as 40 --ap 1
Piped answers are taken as written (1000, 1000. and 1.0E3 are the same).
Files: filter.sos, the sections in double precision, one row
"b0 b1 b2 a0 a1 a2" each, overall gain folded in (numpy.loadtxt, then
scipy.signal.sosfilt); tormesk.log, every design of the run with 7 digits.
Exit status: 0 completed, 1 stopped or no design, 2 a bad answer or option,
3 input ended, 4 a warning under --strict, 5 a file or standard output could
not be written, 130 interrupted (Ctrl-C).  See tormesk(1).
)";

}  // namespace

console::ProgramInfo tormesk_info() { return {"tormesk", kHelp, console::suite_version()}; }

}  // namespace iir
