// The usage text of GRAPH's --help: what it does, how it takes its
// answers, the files it writes and its exit statuses, on one 80-column
// screen; the manual page holds the detail.
#include "graph/program_info.hpp"

#include <string_view>

namespace graph {
namespace {

constexpr std::string_view kHelp =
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

console::ProgramInfo program_info() { return {"GRAPH", kHelp, console::suite_version()}; }

}  // namespace graph
