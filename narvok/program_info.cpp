// The usage text of narvok's --help: what it does, how it takes its
// answers, the files it writes and its exit statuses, on one 80-column
// screen; the manual page holds the detail.
#include "narvok/program_info.hpp"

#include <string_view>

namespace narvok {
namespace {

constexpr std::string_view kHelp =
    R"(Usage: narvok [--help | --version]

Designs linear-phase FIR filters (lowpass, highpass, bandpass, bandstop;
3 to 1024 coefficients) by the window method: rectangular, triangular,
Hamming, generalized Hamming, Hann, Kaiser or Dolph-Chebyshev window.

It asks its questions on the terminal, or reads the answers from standard
input, one per line, when they are piped in. A real answer without a point
has 7 implied decimals: type 60. or 0.25 (60 reads 0.000006).

Files, in the current folder:
  filter.dat    the coefficients of the latest design, one per line
  narvok.LOG    the log of the run, when asked for (the old one: narvok.BAK)
  LINPLOT.DAT, LOGPLOT.DAT, PHAPLOT.DAT
                the response curves, shown by GRAPH when it is found
                beside narvok or on PATH

Exit status: 0 completed, 1 stopped, 2 an answer that is not a number or is
too long, 3 input ended before the run was done, 5 a file or standard output
could not be written, 130 interrupted (Ctrl-C).
See narvok(1).
)";

}  // namespace

console::ProgramInfo program_info() { return {"narvok", kHelp, console::suite_version()}; }

}  // namespace narvok
