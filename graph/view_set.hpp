// What GRAPH shows of one or several filter files: the chosen views
// computed for every file on one common axis, the bands the header's
// specification forbids, and where a response enters them. The SVG, the
// text screen and the CSV files are all drawn from this one set of numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dsp/band_check.hpp"
#include "graph/filter_file.hpp"
#include "graph/filter_response.hpp"
#include "graph/plot_axes.hpp"
#include "graph/view_options.hpp"

namespace graph {

struct NamedFilter {
  std::string name;  // as given on the command line
  Filter filter;
};

// A band the level must keep to: in a passband it stays at or above
// -AP dB, in a stopband at or below -AS dB, from the reference (see
// mask_from_peak). Frequencies normalised (f/fs).
struct MaskBand {
  double lo = 0.0;
  double hi = 0.5;
  bool stopband = false;
  double bound_db = 0.0;      // -AP or -AS, plus reference_db
  double reference_db = 0.0;  // the passbands' peak the bound is held from
};

// The bands of the specification the file's header gives (band type,
// edges, AS, AP; or an FIR header's bands, fir_mask.hpp); none when the
// header gives no complete specification.
std::vector<MaskBand> mask_bands(const Filter& filter);

// The mask held against the filter's own passband gain: every bound moved
// by the largest level over the passbands (AP and AS are attenuations
// from that peak, as coefgen's check measures them), found by the suite's
// whole-band check for a cascade of sections, on a grid for taps. A design, whose gain
// is folded in to a peak of 0 dB, keeps its bounds at -AP and -AS; a
// quantized twin whose gain moved is judged on its ripple and depth.
std::vector<MaskBand> mask_from_peak(const Filter& filter, std::vector<MaskBand> mask);

// The passband to zoom to (normalised): the first passband of the mask.
std::optional<MaskBand> zoom_passband(const std::vector<MaskBand>& mask);

// A level closer than this to its bound counts as meeting it: the design
// programs put a Chebyshev ripple exactly at -AP. The whole-band check's
// one tolerance, by which the designers judged the same sections.
inline constexpr double kMaskToleranceDb = dsp::kBandToleranceDb;
// The mask is judged on levels held no higher than this: below every
// stopband bound (AS is at most 150 dB) and every passband one.
inline constexpr double kMaskFloorDb = -1000.0;

// The worst point of a response that enters a forbidden region.
struct Miss {
  double level_db = 0.0;
  double frequency = 0.0;  // in the unit of the axis
  // False where no miss is shown but the check of a band stopped at its
  // guard before it proved the band meets: the worst point found there.
  bool proved = true;
};

// The curves of one view: x (frequencies in the axis unit, or sample
// numbers) and one y per file.
struct Curves {
  View view = View::Level;
  std::vector<double> x;
  std::vector<std::vector<double>> y;
  // The level's true values, for its CSV: y holds them at the drawing's
  // floor (--floor), these down to -1000 dB (a zero on the unit circle).
  std::vector<std::vector<double>> unfloored;
  PlotDescription plot;  // title, axes (x in log10 units on a log axis)
};

struct ViewSet {
  std::vector<std::string> names;
  std::vector<View> views;
  double fs = 0.0;  // the files' common FS; 0: normalised frequencies
  // The time of one sample in seconds when FS is known: 1/FS for a header
  // in Hz, 2 pi/FS for one in rad/s (the suite's unit); 0 without FS.
  double sample_seconds = 0.0;
  // The unit of the frequencies on the axes and in the captions ("rad/s",
  // "Hz"), by the header's unit rule; empty when they are normalised or
  // the header is an FIR one that names none (FS = 1).
  std::string unit;
  std::vector<Curves> curves;                // one per chosen view but the pole-zero view
  std::vector<PoleZero> roots;               // per file, when the pole-zero view is chosen
  std::vector<std::vector<MaskBand>> masks;  // per file
  // Per file, when the level view is chosen: the worst miss of the mask.
  // For a cascade of sections, the whole-band check's verdict and worst
  // point, the very ones of the program that wrote the file.
  std::vector<std::optional<Miss>> misses;
  // Per file and point of the level view: the level enters a band its mask
  // forbids. Judged on the level itself, not on the curve held at the
  // floor (a stopband below an AS deeper than the floor meets its mask).
  std::vector<std::vector<bool>> entering;
  std::string title;  // of the drawing and the screen
};

struct ViewSetResult {
  std::optional<ViewSet> set;
  int32_t status = 0;  // when there is none: 1 (the files cannot give it) or 2 (usage)
  std::string error;
};

// Frequency points of the frequency views.
inline constexpr int32_t kViewPoints = kResponsePoints;

ViewSetResult compute_views(const std::vector<NamedFilter>& filters, const ViewOptions& options);

// The caption of a miss ("The response misses the specification: X dB at
// W"), led by the file's name when `with_name`.
std::string miss_caption(const std::string& name, const Miss& miss, bool with_name,
                         const std::string& unit = "");

// The CSV text of one view: a header line ("frequency" or "sample", then
// the file names), one row per point; the pole-zero view lists
// "file,kind,re,im" rows. Every number in its shortest exact form.
std::string curves_csv(const ViewSet& set, const Curves& curves);
std::string pole_zero_csv(const ViewSet& set);

// "PREFIX.level.csv", ...
std::string csv_file_name(const std::string& prefix, View view);

// v in its shortest form that reads back exactly (-0 written as 0), and
// with `digits` significant digits, for the files and the drawing's texts.
std::string shortest_text(double v);
std::string rounded_text(double v, int digits);

}  // namespace graph
