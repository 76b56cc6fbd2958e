// The plots of a filter read from its file: the level curve for the text
// screen and the SVG, and the SVG's second panel, the pole-zero diagram of
// an IIR cascade or the impulse response of an FIR filter.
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

// The whole SVG document: the level curve (`level`, from level_db) above,
// the pole-zero diagram or the impulse response below. Poles on or outside
// the unit circle are drawn in red and their sections named in a caption.
std::string filter_svg_document(const PlotDescription& plot, std::span<const float> level,
                                const Filter& filter);

}  // namespace graph
