// Equiripple design times (remez::design): the lowpass of transition 4/N
// centred at 0.25 at 128, 2,049 and 16,385 taps (the last the one to keep
// under a second), and dravon's five-band 128-tap design for a side-by-side
// comparison with BM_DesignFiveBands.
#include <benchmark/benchmark.h>

#include "remez/equiripple.hpp"

namespace {

void BM_RemezLowpassTransition4OverN(benchmark::State& state) {
  remez::Request r;
  r.length = static_cast<int32_t>(state.range(0));
  const double t = 2.0 / r.length;
  r.bands = {{0.0, 0.25 - t, 1.0, 1.0, 1.0, false}, {0.25 + t, 0.5, 0.0, 0.0, 1.0, false}};
  for (auto _ : state) {
    remez::Result res = remez::design(r);
    benchmark::DoNotOptimize(res.taps.data());
  }
}
BENCHMARK(BM_RemezLowpassTransition4OverN)->Arg(128)->Arg(2049)->Arg(16385)->Unit(benchmark::kMillisecond);

void BM_RemezFiveBands(benchmark::State& state) {
  remez::Request r;
  r.length = static_cast<int32_t>(state.range(0));
  r.bands = {{0.0, 0.05, 0, 0, 1, false},
             {0.07, 0.15, 1, 1, 1, false},
             {0.17, 0.25, 0, 0, 1, false},
             {0.27, 0.35, 1, 1, 1, false},
             {0.37, 0.5, 0, 0, 1, false}};
  for (auto _ : state) {
    remez::Result res = remez::design(r);
    benchmark::DoNotOptimize(res.taps.data());
  }
}
BENCHMARK(BM_RemezFiveBands)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
