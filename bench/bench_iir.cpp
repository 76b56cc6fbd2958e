// One Chebyshev bandstop design of order 10: targets, prototype, five band
// quartics split by the zero finder, bilinear transform and normalisation.
#include <benchmark/benchmark.h>

#include "iir/chebyshev_prototype.hpp"
#include "iir/design.hpp"

namespace {

void BM_BandstopOrder10(benchmark::State& state) {
  iir::Request s;
  s.ws1 = 1690;
  s.ws2 = 1910;
  s.wp1 = 1600;
  s.wp2 = 2000;
  s.fs = 10000;
  s.as = 70;
  s.ap = 0.1f;
  const float pi = iir::pi_constant();
  for (auto _ : state) {
    const iir::DesignTargets t = iir::compute_design_targets(iir::kBandstop, s, pi);
    iir::DesignOutcome out = iir::design_filter(iir::kBandstop, s, t, iir::kChebyshev);
    if (out.n != 10 || out.status != iir::DesignStatus::Ok) state.SkipWithError("not an order-10 design");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_BandstopOrder10);

}  // namespace
