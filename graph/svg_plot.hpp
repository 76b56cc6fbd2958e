// "NAME.svg": the same plot as a vector drawing, all 513 points, with frame,
// grid, tick labels, axis titles and title, for a report or a browser.
#pragma once

#include <string>

#include "graph/plot_axes.hpp"
#include "graph/plot_data.hpp"

namespace graph {

// The whole SVG document.
std::string svg_document(const PlotDescription& plot, const Curve& curve);

// "LINPLOT" -> "LINPLOT.svg".
std::string svg_file_name(const std::string& plot_name);

// Writes the document through a temporary file that is renamed into place,
// so a reader never sees half a drawing. Returns an empty string on
// success, otherwise a message naming the file and the reason.
std::string write_svg_file(const std::string& file_name, const std::string& document);

}  // namespace graph
