// GRAPH's filter files (.sos and .dat): the reader, and for what it
// accepts every view, on the screen and in the SVG document, which must
// hold only finite numbers.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "graph/filter_file.hpp"
#include "graph/view_set.hpp"
#include "graph/view_svg.hpp"

namespace fuzz {

inline int fuzz_filter_file(const uint8_t* data, size_t size, graph::FilterFileKind kind, const char* name) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  graph::FilterRead read = graph::parse_filter(in, kind, name);
  if (!read.ok) return 0;
  graph::ViewOptions options;
  options.files = {name};
  options.views = {graph::View::Level, graph::View::Phase, graph::View::Delay, graph::View::Impulse,
                   graph::View::Step};
  // The roots of a long FIR filter take the root finder seconds (its work
  // grows with the cube of the length): the diagram only for short ones.
  if (kind == graph::FilterFileKind::Sections || read.filter.taps.size() <= 64) {
    options.views.push_back(graph::View::PoleZero);
  }
  options.log_frequency = (choice & 1) != 0;
  options.passband = (choice & 2) != 0;
  const std::vector<graph::NamedFilter> filters = {{name, std::move(read.filter)}};
  const graph::ViewSetResult views = graph::compute_views(filters, options);
  if (!views.set) return 0;
  const std::string svg = graph::views_svg_document(*views.set);
  if (holds_non_finite(svg, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)))
    __builtin_trap();
  graph::grid_lines(graph::views_screen(*views.set, graph::Glyphs::Ascii, graph::kStandardScreen));
  return 0;
}

}  // namespace fuzz
