// The plot data files "LINPLOT.DAT", "LOGPLOT.DAT" and "PHAPLOT.DAT":
// one list-directed real per line, point 1 (zero frequency) first, lines
// ended by CR LF, no header and no trailer.
#pragma once

#include <span>
#include <string>

#include "console/console.hpp"

namespace response {

// The data file of a plot: the plot name with ".DAT".
std::string plot_file_name(const std::string& plot_name);

// Writes the file anew, whole or not at all, with one line per value. A file that
// cannot be created or written is reported on the console with its name
// and the reason, and false is returned.
bool write_plot_file(console::Console& console, const std::string& file_name, std::span<const float> values);

}  // namespace response
