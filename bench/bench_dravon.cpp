// FIR2 design times: the longest filter with five bands (grid of about
// 900 points, 65 extremals, stride 5 in the barycentric products), a
// short design, the grid/layout check the dialogue runs on every band
// entry, and the check of a finished design on the fine grid.
#include <benchmark/benchmark.h>

#include "dravon/design_check.hpp"
#include "dravon/fir2.hpp"

namespace {

dravon::DesignInput five_bands(int32_t n) {
  dravon::DesignInput input;
  input.length = n;
  input.bands = 5;
  input.edges = {0.0f, 0.05f, 0.07f, 0.15f, 0.17f, 0.25f, 0.27f, 0.35f, 0.37f, 0.5f};
  input.amplitudes = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  input.weights = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  return input;
}

void BM_DesignFiveBands(benchmark::State& state) {
  const dravon::DesignInput input = five_bands(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    dravon::DesignResult r = dravon::design(input);
    benchmark::DoNotOptimize(r.half_response.data());
  }
}
BENCHMARK(BM_DesignFiveBands)->Arg(128)->Arg(127)->Arg(31)->Unit(benchmark::kMicrosecond);

void BM_LayoutCheck(benchmark::State& state) {
  const dravon::DesignInput input = five_bands(128);
  for (auto _ : state) {
    benchmark::DoNotOptimize(dravon::layout_refusal(input.length, input.bands, input.density, input.edges));
  }
}
BENCHMARK(BM_LayoutCheck)->Unit(benchmark::kMicrosecond);

void BM_DesignCheck(benchmark::State& state) {
  const dravon::DesignInput input = five_bands(128);
  const dravon::DesignResult r = dravon::design(input);
  const auto h = dravon::full_response(r.half_response, input.length);
  const std::span<const float> coefficients(h.data(), static_cast<size_t>(input.length));
  for (auto _ : state) {
    const dravon::DesignCheck check =
        dravon::check_design(input, r, dravon::written_coefficients(coefficients));
    benchmark::DoNotOptimize(check.deviation.data());
  }
}
BENCHMARK(BM_DesignCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
