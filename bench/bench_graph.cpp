// GRAPH's heaviest real drawing: the 99 sections of an order-99 elliptic
// bandstop with all six views computed, its mask checked, drawn and its SVG
// written (the file read included), as GRAPH does it for
// "GRAPH --view level --view phase ... --view polezero filter.sos". The
// whole process should take under 15 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "graph/filter_file.hpp"
#include "graph/svg_plot.hpp"
#include "graph/view_set.hpp"
#include "graph/view_svg.hpp"

namespace {

// The elliptic bandstop of order 99 (99 sections) as iirdesign writes it:
//   iirdesign --type bandstop --ws 1690,1910 --wp 1680,1920 --fs 10000
//             --as 150 --ap .01 --prototype elliptic --order 99
const char* const kBandstop99 = FDS_BENCH_FILES "/bandstop_order99.sos";

void BM_GraphAllViewsOrder99(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_graph";
  std::filesystem::create_directories(dir);
  const std::string sos = (dir / "bandstop_order99.sos").string();
  std::filesystem::copy_file(kBandstop99, sos, std::filesystem::copy_options::overwrite_existing);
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
