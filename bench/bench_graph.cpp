// GRAPH's heaviest drawing: an order-99 cascade with all six views computed,
// drawn and its SVG written (the file read included), as GRAPH does it for
// "GRAPH --view level --view phase ... --view polezero filter.sos". It
// should take well under 20 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "graph/filter_file.hpp"
#include "graph/svg_plot.hpp"
#include "graph/view_set.hpp"
#include "graph/view_svg.hpp"

namespace {

// A Butterworth lowpass of order 99 at a tenth of the sampling frequency,
// by the bilinear transform s = (1 - z^-1)/(1 + z^-1): 49 second-order
// sections and one first-order section, with a header as the designers
// write it.
std::string order_99_sos() {
  constexpr int kOrder = 99;
  const double wc = std::tan(std::numbers::pi * 0.1);
  std::string text =
      "# program = selvani\n# type = lowpass\n# WS = 1500\n# WP = 1000\n# FS = 10000\n# AS = 60\n# AP = 1\n";
  char row[256];
  for (int k = 0; k < kOrder / 2; ++k) {
    const std::complex<double> s =
        wc * std::polar(1.0, std::numbers::pi / 2 + std::numbers::pi * (2 * k + 1) / (2.0 * kOrder));
    const std::complex<double> z = (1.0 + s) / (1.0 - s);
    const double gain =
        std::norm(1.0 - z) / 4.0;  // unity at z = 1: the zeros give 4, the poles 1/abs(1 - z)^2
    std::snprintf(row, sizeof row, "%.17g %.17g %.17g 1 %.17g %.17g\n", gain, 2 * gain, gain, -2 * z.real(),
                  std::norm(z));
    text += row;
  }
  const double p = (1.0 - wc) / (1.0 + wc);  // the real pole
  std::snprintf(row, sizeof row, "%.17g %.17g 0 1 %.17g 0\n", (1 - p) / 2, (1 - p) / 2, -p);
  text += row;
  return text;
}

void BM_GraphAllViewsOrder99(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_graph";
  std::filesystem::create_directories(dir);
  const std::string sos = (dir / "order99.sos").string();
  std::ofstream(sos) << order_99_sos();
  graph::ViewOptions options;
  options.files = {sos};
  options.views = {graph::View::Level,   graph::View::Phase, graph::View::Delay,
                   graph::View::Impulse, graph::View::Step,  graph::View::PoleZero};
  std::size_t bytes = 0;
  for (auto _ : state) {
    graph::FilterRead read = graph::read_filter_file(sos, graph::FilterFileKind::Sections);
    const graph::ViewSetResult views = graph::compute_views({{sos, std::move(read.filter)}}, options);
    const std::string svg = graph::views_svg_document(*views.set);
    bytes = svg.size();
    const std::string error = graph::write_svg_file(sos + ".svg", svg);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GraphAllViewsOrder99)->Unit(benchmark::kMillisecond);

}  // namespace
