// The description of a filter read from its file: the title and axes of
// its level plot (the views themselves are drawn by view_svg).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "graph/filter_file.hpp"
#include "graph/plot_axes.hpp"

namespace graph {

// Title (the file, the filter type, the order), the level axis from the
// floor to 0 dB, and the frequency axis: 0 to FS/2 in the units of the
// header's FS, or normalised 0 to 0.5 without one.
PlotDescription describe_filter_plot(std::string_view file_name, const Filter& filter);

// "rad/s", "Hz" or nothing: the unit a filter's frequencies are named in
// (the header's by the one rule; rad/s, the designers' default, for a .sos
// that names none; nothing for a normalised FIR header or without FS).
std::string frequency_unit_word(const Filter& filter);

}  // namespace graph
