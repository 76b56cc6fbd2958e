// GRAPH's heaviest real drawing: the 99 sections of an order-99 elliptic
// bandstop with all six views computed, its mask checked, drawn and its SVG
// written (the file read included), as GRAPH does it for
// "GRAPH --view level --view phase ... --view polezero filter.sos". The
// whole process should take under 15 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "graph/fft.hpp"
#include "graph/filter_file.hpp"
#include "graph/filter_views.hpp"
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

namespace {

// A 131,072-tap Hamming-windowed lowpass: the longest filter.dat a designer writes.
std::vector<double> long_lowpass(std::size_t n) {
  std::vector<double> h(n);
  const double middle = 0.5 * static_cast<double>(n - 1);
  for (std::size_t k = 0; k < n; ++k) {
    const double x = static_cast<double>(k) - middle;
    const double sinc = x == 0 ? 0.2 : std::sin(0.2 * std::numbers::pi * x) / (std::numbers::pi * x);
    h[k] =
        sinc *
        (0.54 - 0.46 * std::cos(2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n - 1)));
  }
  return h;
}

// The level of a long FIR filter on a zoomed linear axis (one chirp-z
// transform per Taylor term) and on a logarithmic axis (the bins of one
// FFT of 2N points, two terms per transform), by taps.
void BM_GraphLongFirLevel(benchmark::State& state) {
  const std::vector<double> h = long_lowpass(static_cast<std::size_t>(state.range(0)));
  const bool logarithmic = state.range(1) != 0;
  const std::vector<double> grid = logarithmic ? graph::frequency_grid(5e-4, 0.5, graph::kViewPoints, true)
                                               : graph::frequency_grid(0.05, 0.15, graph::kViewPoints, false);
  graph::Filter f;
  f.kind = graph::FilterFileKind::Coefficients;
  f.taps = h;
  for (auto _ : state) {
    benchmark::DoNotOptimize(graph::level_db_at(f, grid, graph::kMaskFloorDb));
  }
  state.SetLabel(logarithmic ? "log axis" : "zoomed linear axis");
}
BENCHMARK(BM_GraphLongFirLevel)->ArgsProduct({{8192, 32768, 131072}, {0, 1}})->Unit(benchmark::kMillisecond);

// The FFT the long views share, by size.
void BM_GraphFft(benchmark::State& state) {
  const auto m = static_cast<std::size_t>(state.range(0));
  const std::vector<std::complex<double>> twiddles = graph::fft_twiddles(m);
  std::vector<std::complex<double>> x(m, 1.0);
  for (auto _ : state) {
    graph::fft(x, twiddles);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_GraphFft)->RangeMultiplier(4)->Range(4096, 1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
