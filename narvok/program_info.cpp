// The usage text of narvok's --help: what it does, how it takes its
// answers, the files it writes and its exit statuses, on one 80-column
// screen; the manual page holds the detail.
#include "narvok/program_info.hpp"

#include <string_view>

namespace narvok {
namespace {

// The text starts right after the opening parenthesis, so no blank line comes first. Its numbers
// are typed by hand and must follow the code: 1024 is kMaxLength in the length question, where
// highpass and bandstop stop at 1023 and the two band types start at 4. Implied decimals mean that
// 60 typed without a point is read as 0.0000060.
constexpr std::string_view kHelp =
    R"(Usage: narvok                       the dialogue (asks, or reads piped answers)
       narvok --type T --window W (--cutoff F | --band F1,F2) [OPTION...]
       narvok --help | --version
Linear-phase FIR filters by the window method, 3 to 1024 coefficients.

  --type lowpass|highpass|bandpass|bandstop  --cutoff F, or --band F1,F2
  --window rectangular|triangular|hamming|general-hamming|hann|kaiser|chebyshev
  --length N       3 to 1024; kaiser and chebyshev find it when left out
  --alpha A        general-hamming, 0 to 1
  --attenuation A  kaiser, 5 to 75 dB (no --length: Kaiser's estimate from
                   A and --transition DF)
  --ripple R --transition DF   chebyshev: R 5 to 75 dB, main-lobe width DF
  --fs FS          the frequencies in Hz (else normalised, 0 to 0.5)
  --output NAME    NAME.dat for filter.dat   --plots  the three .DAT plots
  --log            narvok.LOG (the old one: narvok.BAK)
  --json           one JSON document on stdout   --strict  a warning: status 4
Example: narvok --type lowpass --window kaiser --cutoff 0.2 --attenuation 60
                --transition 0.05
Piped answers: a real without a point has 7 implied decimals: type 60. or 0.25.
Files: filter.dat, narvok.LOG, LINPLOT.DAT, LOGPLOT.DAT, PHAPLOT.DAT (GRAPH
draws the plots of the dialogue when found beside narvok or on PATH).
Exit status: 0 completed, 1 stopped or no design, 2 a bad answer or option,
3 input ended, 4 a warning under --strict, 5 a file or standard output could
not be written, 130 interrupted (Ctrl-C).  See narvok(1).
)";

}  // namespace

// kHelp is a literal that lasts for the whole run, so the result stays valid even where it holds
// only a view of the text.
console::ProgramInfo program_info() { return {"narvok", kHelp, console::suite_version()}; }

}  // namespace narvok
