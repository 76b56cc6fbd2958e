/*
 * Turns a parsed filter into the title and axes of its level plot. Sections and taps are worded
 * differently, and the frequency axis is set only when the sampling frequency is positive, its
 * title naming a unit where one is known.
 */
#include "graph/filter_plot.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "graph/filter_response.hpp"

namespace graph {
namespace {

std::string shortest(double v) {
  std::array<char, 64> buf{};
  // The shortest digits that read back as the same double, so 48000 stays "48000" but 100000
  // becomes "1e+05"; 64 characters hold any double.
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), r.ptr);
}

}  // namespace

PlotDescription describe_filter_plot(std::string_view file_name, const Filter& filter) {
  PlotDescription d;
  d.kind = PlotKind::Other;
  const int32_t order = filter_order(filter);
  std::string what;
  if (filter.kind == FilterFileKind::Sections) {
    const std::size_t n = filter.sections.size();
    // The designers give the order of the lowpass prototype, half the
    // filter's for a bandpass or bandstop: both are named.
    std::string prototype;
    for (const std::string& line : filter.header) {
      const std::optional<double> p = header_value(line, "order");
      // The last qualifying line wins. A header order of 4 on a filter of order 8 with 4 sections
      // gives "filter order 8 (prototype order 4, 4 sections)".
      if (p && *p >= 1 && *p != order && *p < 1e6) prototype = "prototype order " + shortest(*p) + ", ";
    }
    what = (filter.type.empty() ? std::string("IIR filter") : filter.type) +
           (prototype.empty() ? ", order " : ", filter order ") + std::to_string(order) + " (" + prototype +
           std::to_string(n) + (n == 1 ? " section)" : " sections)");
  } else {
    const std::size_t n = filter.taps.size();
    what = "FIR filter, order " + std::to_string(order) + " (" + std::to_string(n) +
           (n == 1 ? " coefficient)" : " coefficients)");
  }
  d.title = std::string(file_name) + ": " + what;
  d.y_title = "level (dB)";
  d.y = Axis{kLevelFloorDb, 0.0, 10.0};
  // Otherwise the x axis and its title stay as PlotDescription initialises them.
  if (filter.fs > 0.0) {
    d.x = frequency_axis(0.5 * filter.fs);
    const std::string unit = frequency_unit_word(filter);
    d.x_title =
        "frequency" + (unit.empty() ? std::string() : " in " + unit) + " (FS = " + shortest(filter.fs) + ")";
  }
  return d;
}

std::string frequency_unit_word(const Filter& filter) {
  // The negated test also turns away a NaN.
  if (!(filter.fs > 0.0)) return {};
  if (filter.unit) return *filter.unit == dsp::FrequencyUnit::hertz ? "Hz" : "rad/s";
  return filter.fir_header ? std::string() : std::string("rad/s");
}

}  // namespace graph
