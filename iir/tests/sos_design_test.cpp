// The double-precision Chebyshev design against the textbook design of the
// same order and prewarped edges (reference numbers from scipy.signal's
// cheby1 in zeros/poles/gain form), and its sections against the report's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "design_cases.hpp"
#include "iir/cascade_check.hpp"
#include "iir/chebyshev_prototype.hpp"
#include "iir/design_entry.hpp"
#include "zpk_reference.hpp"

namespace iir {
namespace {

using namespace iir::testing;

const ZpkReference kReferences[] = {
    {{"lowpass, odd order", dsp::BandType::lowpass, lowpass_spec(1000, 2000, 10000, 40, 1)},
     kChebyshev,
     5,
     0.00029205599850137733,
     {{0.7704789836749778, 0.5534844629900576},
      {0.79721385540159329, 0.33206154297691964},
      {0.82804981639560404, 0}},
     {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}},
    {{"highpass, even order", dsp::BandType::highpass, lowpass_spec(2000, 1000, 10000, 30, 0.5)},
     kChebyshev,
     4,
     0.12926985604483177,
     {{-0.11434532106095299, 0.4079364567244208}, {0.29014124733951907, 0.7998664288249534}},
     {{1, 0}, {1, 0}, {1, 0}, {1, 0}}},
    {{"bandpass, odd order", dsp::BandType::bandpass, band_spec(1000, 3000, 1500, 2000, 10000, 40, 1)},
     kChebyshev,
     3,
     0.0016409874207637691,
     {{0.30182245577004618, 0.91088899634069398},
      {0.42628469914890771, 0.82043049146163949},
      {0.56408347681807702, 0.78339550627791887}},
     {{-1, 0}, {-1, 0}, {-1, 0}, {1, 0}, {1, 0}, {1, 0}}},
    {{"bandstop, even order", dsp::BandType::bandstop, band_spec(1500, 2000, 1000, 3000, 10000, 40, 0.5)},
     kChebyshev,
     4,
     0.1292698560448319,
     {{-0.35156415353357234, 0.44431371592705343},
      {-0.26087371036649493, 0.86696549734703021},
      {0.68985413859291267, 0.28849585470852546},
      {0.75366381656200643, 0.56144370799589671}},
     {{0.38196601125010526, 0.92417637183044488},
      {0.38196601125010526, 0.92417637183044488},
      {0.38196601125010526, 0.92417637183044488},
      {0.38196601125010526, 0.92417637183044488}}},
    // Poles within 3e-4 of z = 1, where the single-precision report fails.
    {{"lowpass, passband edge near 0", dsp::BandType::lowpass, lowpass_spec(1, 1.5, 10000, 40, 1)},
     kChebyshev,
     7,
     9.2716253296653907e-27,
     {{0.99987094271460708, 0},
      {0.99988368393934801, 0.00027827695848984835},
      {0.99991940640970944, 0.00050145568812212475},
      {0.99997108508524846, 0.00062533735373231677}},
     {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}},
};

TEST(ExactChebyshevDesign, AgreesWithTheTextbookDesign) {
  for (const ZpkReference& r : kReferences) expect_matches_reference(r);
}

// Section i of the double design is section i of the report: in a band
// design the two sections of a pole pair follow the zero finder's order.
TEST(ExactChebyshevDesign, SectionsFollowTheReportOrder) {
  for (const auto& [c, order] : kChebyshevCases) {
    SCOPED_TRACE(c.name);
    const DesignOutcome out = run_design(c, kChebyshev);
    ASSERT_EQ(out.status, DesignStatus::Ok);
    const exact::DigitalDesign d =
        sos_design(c.type, widened(c.request), out.n, kChebyshev.chain, out.filter).design;
    ASSERT_EQ(static_cast<int32_t>(d.sections.size()), out.filter.nsec);
    for (int32_t i = 0; i < out.filter.nsec; ++i) {
      const Section& s = out.filter.sections[i];
      const Biquad& q = d.sections[i];
      EXPECT_EQ(q.a[0], 1.0);
      if (s.b2 == 0.0f) {  // first order: z + B0
        EXPECT_EQ(q.a[2], 0.0) << i;
        EXPECT_NEAR(q.a[1], s.b0, 1e-5) << i;
      } else {
        EXPECT_NEAR(q.a[1], s.b1, 1e-5) << i;
        EXPECT_NEAR(q.a[2], s.b0, 1e-5) << i;
      }
    }
  }
}

// Order 99 with its passband edge at 1e-4 of the sampling frequency: the
// gain, about 1e-370, has no double; it is spread over the sections, and
// the cascade still peaks at 1.
TEST(ExactChebyshevDesign, AGainBeyondTheDoubleRangeIsSpreadOverTheSections) {
  const Request r = lowpass_spec(1, 1.5f, 10000, 40, 1);
  const exact::DigitalDesign d =
      sos_design(dsp::BandType::lowpass, widened(r), 99, kChebyshev.chain, AnalogueFilter{}).design;
  EXPECT_EQ(d.gain, 0.0);
  ASSERT_EQ(d.sections.size(), 50u);
  for (const Biquad& q : d.sections)
    for (double b : q.b) EXPECT_TRUE(b == 0.0 || std::isnormal(b)) << b;
  EXPECT_NEAR(check_cascade(d.sections, dsp::BandType::lowpass, r).log10_peak, 0.0, 1e-5);
}

}  // namespace
}  // namespace iir

namespace iir {
namespace {

// A bandstop's filter.sos takes its verdict on the stored sections from
// the check of the passbands before its gain is folded in and of the
// stopbands after, where those show it meets: over a sweep of bandstops,
// near DC, near FS/2, wide, narrow and of high order, that verdict is the
// full check's on the stored coefficients, and so is every miss.
TEST(ExactChebyshevDesign, ABandstopsVerdictIsTheFullCheckOfItsStoredSections) {
  int met = 0, missed = 0;
  for (const double centre : {0.0004, 0.01, 0.1, 0.27, 0.45, 0.4985})
    for (const double width : {0.0002, 0.004, 0.03})
      for (const double transition : {0.02, 0.3, 1.5})
        for (const auto& [as, ap] : {std::pair{30.0, 1.0}, {70.0, 0.06}, {120.0, 0.005}}) {
          const double fs = 20000.0, half = width * fs / 2.0;
          IirRequest r;
          r.type = dsp::BandType::bandstop;
          r.ws1 = centre * fs - half, r.ws2 = centre * fs + half;
          r.wp1 = r.ws1 - transition * half, r.wp2 = r.ws2 + transition * half;
          r.fs = fs, r.as = as, r.ap = ap;
          if (!(r.wp1 > 0.0 && r.wp2 < fs / 2.0)) continue;
          const IirDesign d = design_iir(kChebyshev, r);
          if (!d.ok() || !d.sos_finite) continue;
          SCOPED_TRACE(::testing::Message() << centre << " " << width << " " << transition << " " << as);
          const CascadeCheck full =
              check_cascade(d.sos.sections, dsp::BandType::bandstop, d.exact, {2e-3, 1e-4, true});
          ASSERT_EQ(d.sos_check.meets(), full.meets());
          if (full.meets()) {
            ++met;
            continue;
          }
          ++missed;
          EXPECT_EQ(d.sos_check.worst.attenuation, full.worst.attenuation);
          EXPECT_EQ(d.sos_check.worst.frequency, full.worst.frequency);
        }
  EXPECT_GT(met, 100);
  EXPECT_EQ(missed, 0);
}

// The same at the edge of the stopband verdict: AS does not move a
// Chebyshev design of a given order, so it is set, for that order, about the stored
// sections' least stopband attenuation plus the tolerance, on both sides
// by less than the full check's 2e-3 dB of peak tolerance.
TEST(ExactChebyshevDesign, ABandstopsVerdictAtItsStopbandLimitIsTheFullChecks) {
  IirRequest r;
  r.type = dsp::BandType::bandstop;
  r.ws1 = 1990, r.ws2 = 3000, r.wp1 = 1986.5, r.wp2 = 3003.5, r.fs = 20000, r.as = 40, r.ap = 0.06;
  const IirDesign first = design_iir(kChebyshev, r);
  ASSERT_TRUE(first.ok());
  const std::vector<Band> bands = request_bands(dsp::BandType::bandstop, first.exact);
  const BandCheck exact = check_bands(first.sos.sections, bands, r.fs, r.as, r.ap, {1e-9, 1e-7, false});
  double least = INFINITY;
  for (const BandWorst& w : exact.bands)
    if (!w.band.passband) least = std::min(least, w.attenuation);
  int met = 0, missed = 0;
  for (const double t : {-5e-3, -2.5e-3, -1e-3, -1e-4, 0.0, 1e-4, 1e-3, 2.5e-3, 5e-3}) {
    SCOPED_TRACE(t);
    ExactRequest e = first.exact;
    e.as = least + kBandToleranceDb + t;
    const SosDesign d =
        sos_design(dsp::BandType::bandstop, e, first.order, kChebyshev.chain, first.report.filter);
    const CascadeCheck full =
        check_cascade(d.design.sections, dsp::BandType::bandstop, e, {2e-3, 1e-4, true});
    EXPECT_EQ(d.check.meets(), full.meets());
    (full.meets() ? met : missed) += 1;
  }
  EXPECT_GT(met, 2);
  EXPECT_GT(missed, 2);
}

}  // namespace
}  // namespace iir
