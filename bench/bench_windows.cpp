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

// The window of N = 1024 with each variant of its transform that the
// processor can run (the reference is the plain scalar loop).
void BM_ChebyshevWindowVariant(benchmark::State& state) {
  const auto isa = static_cast<console::Isa>(state.range(0));
  if (!console::isa_available(isa)) {
    state.SkipWithError("instruction set not available");
    return;
  }
  state.SetLabel(console::isa_name(isa));
  const int32_t n = 1024;
  const narvok::ChebyshevParameters p = narvok::chparm(n, 0.02f);
  std::array<float, 513> w{};
  for (auto _ : state) {
    narvok::wcheby(n, w, n / 2, 0, p.dp, p.x0, isa);
    benchmark::DoNotOptimize(w.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ChebyshevWindowVariant)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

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
