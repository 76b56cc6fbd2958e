// The usage text of dravon's --help: what it does, how it takes its
// answers, the files it writes and its exit statuses, on one 80-column
// screen; the manual page holds the detail.
#include "dravon/program_info.hpp"

#include <string_view>

namespace dravon {
namespace {

constexpr std::string_view kHelp =
    R"(Usage: dravon [--help | --version]

Designs multiband linear-phase FIR filters (3 to 128 coefficients, 2 to 5
bands) by the Remez exchange: weighted equiripple approximation of the band
amplitudes.

It asks its questions on the terminal, or reads the answers from standard
input, one per line, when they are piped in. A real answer without a point
has 9 implied decimals: type 1. or 0.25 (1 reads 0.000000001).

Files, in the current folder:
  filter.dat    the coefficients of the latest design, one per line
  dravon.LOG    the log of the run, when asked for (the old one: dravon.BAK)
  LINPLOT.DAT, LOGPLOT.DAT, PHAPLOT.DAT
                the response curves, shown by GRAPH when it is found
                beside dravon or on PATH

Exit status: 0 completed, 1 stopped, 2 an answer that is not a number or is
too long, 3 input ended before the run was done, 5 a file or standard output
could not be written, 130 interrupted (Ctrl-C).
See dravon(1).
)";

}  // namespace

console::ProgramInfo program_info() { return {"dravon", kHelp, console::suite_version()}; }

}  // namespace dravon
