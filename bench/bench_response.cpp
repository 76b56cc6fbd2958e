// The 1024-point transform of a design, and the whole plotting stage
// (transform, three curves, three files; the viewer start left out).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "console/console.hpp"
#include "response/dspfft.hpp"
#include "response/plot_stage.hpp"

namespace {

// A 51-tap lowpass-like filter: a sinc shape, enough to give the transform
// non-trivial data.
void fill_design(response::TransformArray& re, response::TransformArray& im) {
  re.fill(0.0f);
  im.fill(0.0f);
  for (int32_t n = 0; n < 51; ++n) {
    const double x = (n - 25) * 0.4;
    re[n] = static_cast<float>(x == 0.0 ? 0.4 : 0.4 * std::sin(M_PI * x) / (M_PI * x));
  }
}

void BM_Fft1024(benchmark::State& state) {
  response::TransformArray re{}, im{}, re0{}, im0{};
  fill_design(re0, im0);
  for (auto _ : state) {
    re = re0;
    im = im0;
    response::fft(0, response::kTransformLength, re, im);
    benchmark::DoNotOptimize(re.data());
    benchmark::DoNotOptimize(im.data());
  }
}
BENCHMARK(BM_Fft1024);

void BM_PlotStage(benchmark::State& state) {
  // The files go to a scratch directory, not to wherever the run started.
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  const fs::path scratch = fs::temp_directory_path() / "fds-bench-response";
  fs::create_directories(scratch);
  fs::current_path(scratch);

  std::ostringstream out;
  std::istringstream in;
  auto screen = console::stream_screen(out);
  auto keyboard = console::stream_keyboard(in);
  console::Console console(*screen, *keyboard);
  const response::ViewerStart no_viewer = [](const std::string&) {};
  response::TransformArray re{}, im{};
  for (auto _ : state) {
    fill_design(re, im);
    response::run_plot_stage(console, {3, 3}, response::StageFlavour::Narvok, 51, re, im, no_viewer);
    out.str({});
  }

  fs::current_path(previous);
  fs::remove_all(scratch);
}
BENCHMARK(BM_PlotStage);

}  // namespace
