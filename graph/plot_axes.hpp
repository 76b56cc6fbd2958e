// What a plot shows and how its axes are scaled and labelled. Shared by the
// text screen and the SVG file, so both show the same ranges and ticks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "graph/plot_data.hpp"

namespace graph {

enum class PlotKind {
  Linear,       // "LINPLOT": normalised squared magnitude, 0 to 1
  Logarithmic,  // "LOGPLOT": level in dB, -70 to 0
  Phase,        // "PHAPLOT": phase in degrees, -90 to 90
  Other,        // any other name: the range of its data
};

// The plot names of the suite, matched without regard to case.
PlotKind plot_kind(std::string_view plot_name);

inline constexpr int32_t kMaxTicks = 12;

// A linear axis from lo to hi with ticks at every multiple of step between
// them; lo and hi are ticks when they are such multiples.
struct Axis {
  double lo = 0.0;
  double hi = 1.0;
  double step = 0.2;
};

struct Ticks {
  std::array<double, kMaxTicks> value{};
  int32_t count = 0;
};

Ticks axis_ticks(const Axis& axis);

// Tick label of at most kMaxLabelWidth characters: fixed notation with as
// many decimals as the step needs, scientific where that would be too wide.
inline constexpr int32_t kMaxLabelWidth = 9;
std::string tick_label(double value, const Axis& axis);

// An axis with round ticks (1, 2 or 5 times a power of ten, about five to
// ten intervals) that covers lo..hi; a flat range is opened around its value.
Axis nice_axis(double lo, double hi);

// The frequency axis of the plot files: 0 to 0.5 in steps of 0.1.
inline constexpr Axis kFrequencyAxis{0.0, kMaxFrequency, 0.1};

// A frequency axis from 0 to exactly `top` (half a sampling frequency),
// with round ticks up to it; `top` itself is a tick only when it is round.
Axis frequency_axis(double top);

// The curve's points lie evenly from x.lo (the first) to x.hi (the last).
struct PlotDescription {
  PlotKind kind = PlotKind::Other;
  std::string title;    // first line of the screen and the SVG title
  std::string y_title;  // what the value axis measures
  Axis y;
  Axis x = kFrequencyAxis;
  std::string x_title = "normalised frequency (f/fs)";
  // The values wrap around the range (a phase folded into -90..90): a jump
  // of more than half the range between neighbours is a break in the
  // curve, not a steep stretch of it.
  bool wraps = false;
  // The frequency axis is logarithmic: x.lo and x.hi are the log10 of the
  // first and last frequency, the points lie evenly between them, and the
  // ticks fall on round frequencies (log_axis_ticks).
  bool x_log = false;
};

// The ticks of a logarithmic axis, as log10 of round values: the decades
// it spans, or 1, 2 and 5 times them when fewer than two decades fall in
// it, or the round linear ticks of a range narrower than that. Labels are
// the values themselves (log_tick_label).
Ticks log_axis_ticks(const Axis& log_axis);
std::string log_tick_label(double log_value);

// The fixed range of the suite's three plots, widened to a round range only
// when the data leave it (nothing is ever drawn outside the frame); any
// other name takes a round range around its data.
PlotDescription describe_plot(std::string_view plot_name, const Curve& curve);

}  // namespace graph
