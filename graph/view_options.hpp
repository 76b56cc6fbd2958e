// GRAPH's command line for filter files:
//
//   GRAPH [options] FILE.sos|FILE.dat ...
//     --view V        level, magnitude, phase, delay, impulse, step or
//                     polezero;
//                     repeatable, in the order given, each view once
//                     (default: level and
//                     polezero for a .sos file first, level and impulse
//                     for a .dat file first)
//     --log-frequency the frequency axis in decades
//     --floor DB      the lowest level drawn (default -100)
//     --range F1,F2   the frequencies shown, in the unit of the header's FS
//                     (normalised, 0 to 0.5, without one); not for the
//                     impulse and step views alone, which have none
//     --samples N     the samples of the impulse and step views (default:
//                     until the response has decayed)
//     --passband      the level zoomed to the passband and its ripple
//     --csv PREFIX    the numbers of each view in PREFIX.VIEW.csv
//     --output NAME   the SVG file (default: the first file's name + .svg)
//
// "GRAPH NAME" of a plot data file takes no options and stays as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graph/filter_file.hpp"

namespace graph {

enum class View { Level, Magnitude, Phase, Delay, Impulse, Step, PoleZero };

// "level", "phase", ... : the word of the option and of the CSV file name.
std::string_view view_name(View view);

inline constexpr double kDefaultFloorDb = -100.0;
// The floor may lie anywhere from here to just below 0 dB.
inline constexpr double kLowestFloorDb = -400.0;
inline constexpr double kHighestFloorDb = -1.0;
// The most samples an impulse or step view draws.
inline constexpr int32_t kMostSamples = 1000000;

struct ViewOptions {
  std::vector<std::string> files;
  std::vector<View> views;  // empty: the default of the first file's kind
  bool log_frequency = false;
  double floor_db = kDefaultFloorDb;
  std::optional<std::pair<double, double>> range;
  bool passband = false;
  std::optional<int32_t> samples;  // of the impulse and step views
  std::string csv_prefix;          // empty: no CSV files
  std::string output;              // empty: the first file's name + ".svg"
};

struct ParsedOptions {
  std::optional<ViewOptions> options;
  std::string error;  // when there are none: names the option and what it allows
};

// The arguments after the program's name.
ParsedOptions parse_view_options(std::span<const char* const> arguments);

// The views to draw: the options' own, or the default for the first
// file's kind.
std::vector<View> chosen_views(const ViewOptions& options, FilterFileKind first_file);

}  // namespace graph
