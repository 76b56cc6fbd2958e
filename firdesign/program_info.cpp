// The usage text of firdesign's --help; the manual page holds the detail.
#include "firdesign/program_info.hpp"

#include <string_view>

namespace firdesign {
namespace {

// Raw string, printed as laid out here: the text starts right after the opening parenthesis, so no
// blank line comes first, and it ends with a newline. A parenthesis followed directly by a double
// quote would end it early. The limits and names are typed by hand: 3 to 131072 taps and 16 bands
// repeat kMinLength, kMaxLength and kMaxBands, and the method and window words repeat
// method_names() and window_names(), so a change there needs one here.
constexpr std::string_view kHelp =
    R"(Usage: firdesign                     the dialogue (asks, or reads piped answers)
       firdesign --length N|auto --band LO,HI,A[,W] [--band ...] [OPTION...]
       firdesign --help | --version
Linear-phase FIR filters of 3 to 131072 taps in double precision.

  --band LO,HI,A[,W]     1 to 16 bands, ascending; A1:A2 for a sloped band;
                         with --length auto W is ripple=R or attenuation=A (dB)
  --method equiripple|least-squares|window    (equiripple by default)
  --window rectangular|triangular|hamming|general-hamming|hann|kaiser|chebyshev
  --alpha A              general-hamming      --attenuation A   kaiser, chebyshev
  --symmetry even|odd    --kind hilbert|differentiator
  --halfband             a half-band lowpass (4K - 1 taps, --band 0,FP,1)
  --phase minimum        the minimum-phase filter of the same magnitude
  --fs FS                frequencies in Hz (else normalised, 0 to 0.5)
  --output NAME          NAME.dat for filter.dat     --log  firdesign.log
  --json                 one JSON document on stdout --strict  a warning: status 4
  --plots                LINPLOT.DAT, LOGPLOT.DAT, PHAPLOT.DAT (513 points)
Example: firdesign --length 101 --band 0,0.2,1 --band 0.25,0.5,0

Files: filter.dat (a # header, then one tap a line, 17 digits), firdesign.log,
the .DAT plot files (GRAPH LOGPLOT, or GRAPH filter.dat with the bands' mask).
Exit status: 0 completed, 1 no design, 2 a bad answer or option, 3 input
ended, 4 a warning under --strict, 5 a file or standard output could not be
written, 130 interrupted (Ctrl-C).  See firdesign(1).
)";

}  // namespace

// The help text views a string literal, which lives as long as the program, so the view stays
// valid after the return.
console::ProgramInfo program_info() { return {"firdesign", kHelp, console::suite_version()}; }

}  // namespace firdesign
