// The whole-band checks of order-99 designs, the heaviest a run of tormesk
// or selvani does: the check of filter.sos's double-precision sections
// (verdict only) and that of the printed sections (verdict and the peak
// to seven digits of the overall gain), as iir::design_iir runs them.
#include <benchmark/benchmark.h>

#include "iir/cascade_check.hpp"
#include "iir/chebyshev_prototype.hpp"
#include "iir/design.hpp"
#include "iir/design_entry.hpp"
#include "iir/report.hpp"
#include "selvani/butterworth_prototype.hpp"

namespace {

// One filter to design and check. The prototype is held by address and read only when a benchmark
// runs, so the order in which source files initialise their globals doesn't matter.
struct Case {
  const char* name;
  dsp::BandType type;
  const iir::PrototypeKind* prototype;
  iir::Request request;
};

// Stopband edge comes before passband edge; the four bandstop edges keep whatever Request gives
// them by default.
iir::Request lowpass(float ws, float wp, float fs, float as, float ap) {
  iir::Request r;
  r.ws = ws, r.wp = wp, r.fs = fs, r.as = as, r.ap = ap;
  return r;
}

iir::Request bandstop(float ws1, float ws2, float wp1, float wp2, float fs, float as, float ap) {
  iir::Request r;
  r.ws1 = ws1, r.ws2 = ws2, r.wp1 = wp1, r.wp2 = wp2, r.fs = fs, r.as = as, r.ap = ap;
  return r;
}

// Must keep static storage: the registered lambdas refer to these elements long after
// registration. The Chebyshev transitions are far narrower than the Butterworth ones, 5.5 against
// 98 for the lowpass.
const Case kCases[] = {
    {"ChebyshevLowpass", dsp::BandType::lowpass, &iir::kChebyshev, lowpass(1005.5f, 1000, 10000, 70, 0.1f)},
    {"ChebyshevBandstop", dsp::BandType::bandstop, &iir::kChebyshev,
     bandstop(1990, 3000, 1986.5f, 3003.5f, 20000, 70, 0.06f)},
    {"ButterworthLowpass", dsp::BandType::lowpass, &selvani::kButterworth,
     lowpass(1098, 1000, 10000, 70, 0.1f)},
    {"ButterworthBandstop", dsp::BandType::bandstop, &selvani::kButterworth,
     bandstop(1990, 3000, 1925, 3065, 20000, 70, 0.1f)},
};

// Designs the filter once, outside the timed loop, so that only the check is measured.
void BM_Check(benchmark::State& state, const Case& c, bool printed) {
  const iir::DesignTargets t = iir::compute_design_targets(c.type, c.request, iir::pi_constant());
  const iir::DesignOutcome out = iir::design_filter(c.type, c.request, t, *c.prototype);
  // The return keeps a failed design from reaching sos_design and section_fields below.
  if (out.status != iir::DesignStatus::Ok) {
    state.SkipWithError("no design");
    return;
  }
  const iir::exact::DigitalDesign exact =
      iir::sos_design(c.type, iir::widened(c.request), out.n, c.prototype->chain, out.filter).design;
  const std::vector<iir::SectionFields> fields = iir::section_fields(out.filter);
  const iir::BandCheckTolerances sos_verdict{1e-10, 1e-4, true}, verdict_and_gain{1e-7, 1e-4, true};
  for (auto _ : state) {
    const iir::CascadeCheck check =
        printed ? iir::check_printed(out.filter, fields, c.type, c.request, verdict_and_gain)
                : iir::check_cascade(exact.sections, c.type, c.request, sos_verdict);
    benchmark::DoNotOptimize(check);
  }
  // The order comes out of the design, not out of the case, so the label shows when an edited edge
  // has shifted it.
  state.SetLabel("order " + std::to_string(out.n));
}

// Registers two benchmarks per case during static initialisation, before main runs them. It has to
// stay below kCases, which is initialised first only because it is defined first.
[[maybe_unused]] const bool kRegistered = [] {
  for (const Case& c : kCases) {
    // Capturing c by reference is sound because it names the array element, not a loop copy.
    benchmark::RegisterBenchmark((std::string("BM_Order99Check/") + c.name + "/sos").c_str(),
                                 [&c](benchmark::State& s) { BM_Check(s, c, false); });
    benchmark::RegisterBenchmark((std::string("BM_Order99Check/") + c.name + "/printed").c_str(),
                                 [&c](benchmark::State& s) { BM_Check(s, c, true); });
  }
  return true;
}();

}  // namespace
