// Window computation times of narvok. The Dolph-Chebyshev window is the
// heavy one: a direct inverse transform of N samples at N/2 distances.
#include <benchmark/benchmark.h>

#include <array>

#include "narvok/windows.hpp"

namespace {

void BM_ChebyshevWindow(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const float df = 0.02f;
  const narvok::ChebyshevParameters p = narvok::chparm(n, df);
  std::array<float, 513> w{};
  for (auto _ : state) {
    narvok::wcheby(n, w, (n + 1) / 2, n % 2, p.dp, p.x0);
    benchmark::DoNotOptimize(w.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n) * ((n + 1) / 2));
}
// 1024: even, cosine and sine per term; 1023: odd, cosine only.
BENCHMARK(BM_ChebyshevWindow)->Arg(1024)->Arg(1023)->Arg(101)->Unit(benchmark::kMillisecond);

void BM_KaiserWindow(benchmark::State& state) {
  std::array<float, 513> w{};
  for (auto _ : state) {
    narvok::wkaisr(1024, w, 512, 0, narvok::kaiser_beta(75.0f));
    benchmark::DoNotOptimize(w.data());
  }
}
BENCHMARK(BM_KaiserWindow)->Unit(benchmark::kMicrosecond);

void BM_ChebyshevLargestWidth(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(narvok::chebyshev_largest_width(1024, 1024));
}
BENCHMARK(BM_ChebyshevLargestWidth)->Unit(benchmark::kMicrosecond);

}  // namespace
