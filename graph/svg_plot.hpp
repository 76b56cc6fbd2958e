// "NAME.svg": the same plot as a vector drawing, every point of the curve,
// with frame, grid, tick labels, axis titles and title, for a report or a
// browser.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "graph/plot_axes.hpp"
#include "graph/plot_data.hpp"

namespace graph {

// Width of every drawing and height of one plot panel, in SVG user units
// (pixels at 100 %).
inline constexpr double kSvgWidth = 800.0;
inline constexpr double kSvgPlotHeight = 480.0;

// The whole SVG document of one plot; the values lie evenly over plot.x.
std::string svg_document(const PlotDescription& plot, std::span<const float> values);

// Parts for drawings of several panels: the document's start (through the
// white background) for a drawing of the given height, and one plot panel
// with its title, kSvgPlotHeight high from y = 0. The caller closes the
// document with "</svg>\n".
std::string svg_header(double height, const std::string& title);
std::string svg_plot_panel(const PlotDescription& plot, std::span<const float> values);

// Elements: a number with two decimals, text escaped for XML (and
// printable ASCII only), a line and a text element of a style class.
std::string num(double v);
std::string escaped(std::string_view text);
void line(std::string& out, double x1, double y1, double x2, double y2, const char* cls);
void text(std::string& out, double x, double y, const char* cls, std::string_view content,
          const std::string& extra = {});

// "LINPLOT" -> "LINPLOT.svg".
std::string svg_file_name(const std::string& plot_name);

// Writes the document through a temporary file that is renamed into place,
// so a reader never sees half a drawing. Returns an empty string on
// success, otherwise a message naming the file and the reason.
std::string write_svg_file(const std::string& file_name, const std::string& document);

}  // namespace graph
