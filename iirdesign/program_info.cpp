// The usage text of iirdesign's --help, on one 80-column screen; the
// manual page holds the detail.
#include "iirdesign/program_info.hpp"

#include <string_view>

namespace iirdesign {
namespace {

constexpr std::string_view kHelp =
    R"(Usage: iirdesign [--prototype P] [--order N] [--unit hz]
       iirdesign --type T --ws WS --wp WP --fs FS --as AS --ap AP --prototype P
                 [--order N] [--unit hz] [--output NAME] [--log] [--json]
                 [--strict]
       iirdesign --help | --version

Designs IIR filters (lowpass, highpass, bandpass, bandstop) in double
precision from a Butterworth, Chebyshev I, Chebyshev II, elliptic or Bessel
prototype (P: butterworth, chebyshev1, chebyshev2, elliptic, bessel) as
second-order sections of the minimum order (up to 99) or of order N.
Edges and FS in rad/s (--unit hz: Hz), AS up to 150 dB, AP up to 10 dB.
Band types take --ws WS1,WS2 --wp WP1,WP2.
Example: iirdesign --type lowpass --prototype elliptic --ws 2000 --wp 1000
                   --fs 10000 --as 60 --ap 0.5

Without --type it asks its questions (the prototype menu unless --prototype,
then those of tormesk) on the terminal or from piped answers, one per line.

Files, in the current folder:
  iirdesign.log the specification, order, sections and check of every
                design (created anew; on the command line only with --log)
  filter.sos    the latest design's sections (NAME.sos with --output), one
                row "b0 b1 b2 a0 a1 a2" each, 17 digits, overall gain folded in

Exit status: 0 completed, 1 stopped or no design, 2 a bad answer or usage,
3 input ended, 4 a failed check under --strict, 5 a file or standard output
could not be written, 130 interrupted (Ctrl-C). See iirdesign(1).
)";

}  // namespace

// kHelp has static storage, so a view of it stays valid for the whole run.
console::ProgramInfo program_info() { return {"iirdesign", kHelp, console::suite_version()}; }

}  // namespace iirdesign
