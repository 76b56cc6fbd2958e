// The usage text of dravon's --help: what it does, how it takes its
// answers, the files it writes and its exit statuses, on one 80-column
// screen; the manual page holds the detail.
#include "dravon/program_info.hpp"

#include <string_view>

namespace dravon {
namespace {

constexpr std::string_view kHelp =
    R"(Usage: dravon                       the dialogue (asks, or reads piped answers)
       dravon --length N|auto --band LO,HI,A[,W] --band ... [OPTION...]
       dravon --help | --version
Multiband linear-phase FIR filters by the Remez exchange: weighted
equiripple, 3 to 128 coefficients, 2 to 5 bands.

  --length N       3 to 128 coefficients
  --band LO,HI,AMPLITUDE[,WEIGHT]  2 to 5 times, in order (weight 1 if none)
  --length auto    the smallest length that meets a target given per band in
                   place of its weight: ripple=R (dB, amplitude above 0) or
                   attenuation=A (dB, amplitude 0)
  --fs FS          band edges in Hz (else normalised, 0 to 0.5)
  --output NAME    NAME.dat for filter.dat   --plots  the three .DAT plots
  --log            dravon.LOG (the old one: dravon.BAK)
  --json           one JSON document on stdout   --strict  a warning: status 4
Example: dravon --length auto --band 0,0.2,1,ripple=0.1
                --band 0.25,0.5,0,attenuation=60
Piped answers: a real without a point has 9 implied decimals: type 1. or 0.25
(1 reads 0.000000001).
Files: filter.dat, dravon.LOG, LINPLOT.DAT, LOGPLOT.DAT, PHAPLOT.DAT (GRAPH
draws the plots of the dialogue when found beside dravon or on PATH).
Exit status: 0 completed, 1 stopped or no design, 2 a bad answer or option,
3 input ended, 4 a warning under --strict, 5 a file or standard output could
not be written, 130 interrupted (Ctrl-C).  See dravon(1).
)";

}  // namespace

console::ProgramInfo program_info() { return {"dravon", kHelp, console::suite_version()}; }

}  // namespace dravon
