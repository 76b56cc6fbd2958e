// The usage text of GRAPH's --help: what it does, how it takes its
// answers, the files it writes and its exit statuses, on one 80-column
// screen; the manual page holds the detail.
#include "graph/program_info.hpp"

#include <string_view>

namespace graph {
namespace {

constexpr std::string_view kHelp =
    R"(Usage: GRAPH NAME | GRAPH [options] FILE... | GRAPH [--help | --version]

The plot viewer of the suite; narvok and dravon start it on each plot.
  GRAPH LINPLOT     draws LINPLOT.DAT (513 values) and writes LINPLOT.svg
  GRAPH filter.sos  draws the views of designed filters (the sections of a
                    .sos file, the coefficients of a filter.dat), several
                    overlaid, stacked in filter.sos.svg (the first's name)
Options for filter files:
  --view V          level, magnitude, phase, delay, impulse, step, polezero;
                    again for more (default: level and polezero, for .dat
                    level and impulse); the screen shows the first
  --log-frequency   decades on the frequency axis
  --floor DB        the lowest level drawn (-100)
  --range F1,F2     the frequencies shown, in the unit of the header's FS
  --passband        the level zoomed to the passband (needs its edges)
  --samples N       the samples of the impulse and step views
  --csv PREFIX      the numbers of each view in PREFIX.VIEW.csv
  --output NAME     the SVG file's name
The level view shades what the header's AS and AP forbid. On a terminal
GRAPH waits for one key; Ctrl-C there ends it and the program that started
it.
Exit status: 0 plot shown and SVG written, 1 bad data (nothing drawn), 2 wrong
arguments (nothing written), 5 a file or standard output not writable.
See GRAPH(1).
)";

}  // namespace

console::ProgramInfo program_info() { return {"GRAPH", kHelp, console::suite_version()}; }

}  // namespace graph
