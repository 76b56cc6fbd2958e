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

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "graph/text_plot.hpp"
#include "graph/view_set.hpp"

namespace graph {

std::string views_svg_document(const ViewSet& set);

// The first view on the text screen: its curves (the first file's curve
// first, the others over it), or the pole-zero diagram as characters.
ScreenGrid views_screen(const ViewSet& set, Glyphs glyphs, ScreenSize size);

// Which file drew each cell of a screen, for a terminal that shows colours:
// the file's index, kNoFile for the frame, labels and blanks, kSeveralFiles
// for a braille cell whose dots come from more than one file. A file's name
// in the title is its own too, so the title is the legend.
inline constexpr int16_t kNoFile = -1;
inline constexpr int16_t kSeveralFiles = -2;
using CellOwners = std::vector<std::vector<int16_t>>;
struct OwnedScreen {
  ScreenGrid grid;
  CellOwners owners;
};
OwnedScreen owned_views_screen(const ViewSet& set, Glyphs glyphs, ScreenSize size);

// The screen as lines in UTF-8 with each file's cells in its colour (the
// terminal's 256-colour palette, near the SVG's colours), trailing blanks
// removed.
std::vector<std::string> coloured_lines(const OwnedScreen& screen);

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

// Every file's zeros and poles in coincident groups.
struct FileGroups {
  std::vector<RootGroup> zeros;
  std::vector<RootGroup> poles;
};
std::vector<FileGroups> file_groups(const std::vector<PoleZero>& all);

// Half the width of the z plane drawn: 1.1 times the largest finite root
// modulus, from 1.25 to 4.
double plane_radius(const std::vector<PoleZero>& all);

// The square region an inset magnifies: where two or more distinct root
// positions lie within 1 % of the plot's width (2 radius) of z = c.
struct Crowd {
  std::complex<double> centre;
  double half = 0.0;  // half the region's width, in units of z
};
std::optional<Crowd> crowded_roots(const std::vector<FileGroups>& groups, double c, double radius);

// A magnification to two significant digits, written out in full ("170",
// "2.5", "3e+09" only beyond a billion).
std::string magnification(double m);

}  // namespace graph
