// GRAPH's plot data files: the reader, and for what it accepts the plot
// (axes, text screen, SVG document), which must hold only finite numbers.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "graph/plot_axes.hpp"
#include "graph/plot_data.hpp"
#include "graph/svg_plot.hpp"
#include "graph/text_plot.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the plot's name, which picks its axes.
  constexpr const char* kNames[] = {"LINPLOT", "LOGPLOT", "PHAPLOT", "OTHER"};
  const char* name = kNames[data[0] % 4];
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const graph::ReadResult read = graph::parse_plot_data(in, graph::data_file_name(name));
  if (!read.ok) return 0;
  const graph::PlotDescription plot = graph::describe_plot(name, read.curve);
  const std::string svg = graph::svg_document(plot, read.curve);
  if (fuzz::holds_non_finite(svg)) __builtin_trap();
  for (const graph::ScreenSize size_of_screen : {graph::kStandardScreen, graph::ScreenSize{200, 60}}) {
    graph::grid_lines(graph::render_screen(plot, read.curve, graph::Glyphs::Braille, size_of_screen));
  }
  return 0;
}
