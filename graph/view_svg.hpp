// The SVG drawing of a set of views: one panel per chosen view, stacked in
// the order given, every file overlaid in its own colour (and, in the
// pole-zero diagram, its own markers) with a legend of the file names.
//
// The level view shades the bands the header's specification forbids and
// draws the response red where it enters one, with a caption naming the
// worst point. The pole-zero view draws the roots of all files, the poles
// on or outside the unit circle last, coincident roots once with their
// multiplicity, and an inset that magnifies the roots crowding near z = 1
// or z = -1.
//
// The text screen shows the first view alone.
#pragma once

#include <string>

#include "graph/text_plot.hpp"
#include "graph/view_set.hpp"

namespace graph {

std::string views_svg_document(const ViewSet& set);

// The first view on the text screen: its curves (the first file's curve
// first, the others over it), or the pole-zero diagram as characters.
ScreenGrid views_screen(const ViewSet& set, Glyphs glyphs, ScreenSize size);

// Roots closer than this (relative to their modulus, at least 1) are one
// marker with a multiplicity.
inline constexpr double kCoincidentRoots = 1e-7;

// Groups of coincident roots: a position and how many roots it stands for.
struct RootGroup {
  std::complex<double> z;
  int32_t count = 0;
  bool unstable = false;  // a pole on or outside the unit circle among them
};
std::vector<RootGroup> coincident_groups(const std::vector<Root>& roots, bool poles);

}  // namespace graph
