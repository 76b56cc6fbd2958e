// The usage texts of --help: what each program designs, how it takes its
// answers, the files it writes and its exit statuses. Each fits one
// 80-column screen; the manual pages hold the detail.
#include <string_view>

#include "console/command_line.hpp"

namespace console {
namespace {

// The raw literal opens directly before "Usage", so the output starts with that word and not with
// an empty line. A closing parenthesis followed at once by a double quote would end the literal
// early, so the wording must avoid that pair. The example follows parse_real: 60 with 7 implied
// decimals becomes "60e-7", which is 0.000006, while 60. has a point and stays 60. Status 130 is
// the shell's 128 plus 2, the number of SIGINT.
constexpr std::string_view kNarvok =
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
too long, 3 input ended before the run was done, 130 interrupted (Ctrl-C).
See narvok(1).
)";

// The number of implied decimals is written out by hand and has to agree with the d given to
// read_fixed_field: with 9, a typed 1 becomes "1e-9", the 0.000000001 of the text. The .LOG and
// .BAK names follow logbak(), which removes the old backup before it renames the log, so just one
// earlier log survives.
constexpr std::string_view kDravon =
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
too long, 3 input ended before the run was done, 130 interrupted (Ctrl-C).
See dravon(1).
)";

// The three spellings agree because read_free_real passes -1 for the implied decimals: 1000 and
// 1000. both become "1000e0", and 1.0E3 becomes "10e2", its exponent lowered by the one decimal.
// The gain is folded into the rows because sosfilt takes no separate gain.
constexpr std::string_view kTormesk =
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
too long, 3 input ended before the run was done, 130 interrupted (Ctrl-C).
See tormesk(1).
)";

// Apart from the program's name and the prototype this says the same as kTormesk, so a change to
// the answer rules, the filter.sos row or the exit statuses belongs in both texts.
constexpr std::string_view kSelvani =
    R"(Usage: selvani [--help | --version]

Designs IIR filters (lowpass, highpass, bandpass, bandstop) from a
Butterworth analogue prototype and the bilinear transform, as second-order
sections. Band edges and the sampling frequency are in rad/s, attenuations
in dB.

It asks its questions on the terminal, or reads the answers from standard
input, one per line, when they are piped in. Numbers are taken as written
(1000, 1000. and 1.0E3 are the same).

Files, in the current folder:
  selvani.log   the specification and the sections of every design of the
                run, 7 digits (created anew at each start)
  filter.sos    the sections of the latest design in double precision, one
                row "b0 b1 b2 a0 a1 a2" each, overall gain folded in; loads
                with numpy.loadtxt for scipy.signal.sosfilt

Exit status: 0 completed, 1 stopped, 2 an answer that is not a number or is
too long, 3 input ended before the run was done, 130 interrupted (Ctrl-C).
See selvani(1).
)";

// The suffix is appended, not exchanged: filter.sos gives filter.sos.svg and filter.dat gives
// filter.dat.svg, so the two plots do not overwrite each other. Status 2 means wrong arguments
// here, not an unreadable answer as in the other four texts.
constexpr std::string_view kGraph =
    R"(Usage: GRAPH NAME | GRAPH FILE | GRAPH [--help | --version]

The plot viewer of the suite. narvok and dravon start it on each plot they
are to show; it can be run by hand as well.

  GRAPH LINPLOT      draws LINPLOT.DAT (LOGPLOT, PHAPLOT alike: 513 values)
                     on the screen and writes LINPLOT.svg beside it
  GRAPH filter.sos   draws the magnitude response of the sections; the SVG
                     adds the pole-zero diagram
  GRAPH filter.dat   draws the magnitude response of the coefficients; the
                     SVG adds the impulse response

The SVG file is the argument's name followed by .svg. On a terminal the plot
fits the terminal's size and GRAPH waits for one key; Ctrl-C there ends it
and the program that started it.

Exit status: 0 plot shown and SVG written, 1 bad data (nothing drawn) or an
SVG that cannot be written, 2 wrong arguments.
See GRAPH(1).
)";

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run and needs no copy.
// GRAPH keeps the capitals of its usage line although its enumerator is lower case.
std::string_view program_name(Program program) {
  // Without a default label the compiler can warn about an enumerator that has no case.
  switch (program) {
    case Program::narvok: return "narvok";
    case Program::dravon: return "dravon";
    case Program::tormesk: return "tormesk";
    case Program::selvani: return "selvani";
    case Program::graph: return "GRAPH";
  }
  // Reached when the value matches no case, such as an integer cast to the enum; running off the
  // end of the function would be undefined behaviour.
  return "";
}

// Kept in step with program_name(): a new program needs a case in both switches, or its help is an
// empty view.
std::string_view program_help(Program program) {
  switch (program) {
    case Program::narvok: return kNarvok;
    case Program::dravon: return kDravon;
    case Program::tormesk: return kTormesk;
    case Program::selvani: return kSelvani;
    case Program::graph: return kGraph;
  }
  return "";
}

}  // namespace console
