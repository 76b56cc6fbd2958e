// One Chebyshev bandstop design of order 10: targets, prototype, five band
// quartics split by the zero finder, bilinear transform and normalisation;
// then what follows its report: the double-precision design of the same
// filter and the check of the printed sections.
#include <benchmark/benchmark.h>

#include "iir/cascade_check.hpp"
#include "iir/chebyshev_prototype.hpp"
#include "iir/design.hpp"
#include "iir/design_entry.hpp"

namespace {

iir::Request bandstop_request() {
  iir::Request s;
  s.ws1 = 1690;
  s.ws2 = 1910;
  s.wp1 = 1600;
  s.wp2 = 2000;
  s.fs = 10000;
  s.as = 70;
  s.ap = 0.1f;
  return s;
}

void BM_BandstopOrder10(benchmark::State& state) {
  const iir::Request s = bandstop_request();
  const float pi = iir::pi_constant();
  for (auto _ : state) {
    const iir::DesignTargets t = iir::compute_design_targets(dsp::BandType::bandstop, s, pi);
    iir::DesignOutcome out = iir::design_filter(dsp::BandType::bandstop, s, t, iir::kChebyshev);
    if (out.n != 10 || out.status != iir::DesignStatus::Ok) state.SkipWithError("not an order-10 design");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_BandstopOrder10);

void BM_BandstopOrder10Check(benchmark::State& state) {
  const iir::Request s = bandstop_request();
  const iir::DesignTargets t = iir::compute_design_targets(dsp::BandType::bandstop, s, iir::pi_constant());
  const iir::DesignOutcome out = iir::design_filter(dsp::BandType::bandstop, s, t, iir::kChebyshev);
  if (out.n != 10 || out.status != iir::DesignStatus::Ok) state.SkipWithError("not an order-10 design");
  for (auto _ : state) {
    const iir::exact::DigitalDesign exact =
        iir::sos_design(dsp::BandType::bandstop, iir::widened(s), out.n, iir::kChebyshev.chain, out.filter)
            .design;
    const iir::CascadeCheck check =
        iir::check_cascade(iir::printed_sections(out.filter), dsp::BandType::bandstop, s);
    benchmark::DoNotOptimize(exact);
    benchmark::DoNotOptimize(check);
  }
}
BENCHMARK(BM_BandstopOrder10Check);

}  // namespace
