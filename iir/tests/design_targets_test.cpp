/*
 * Tests the steps from a request to a prototype order: the validity rules, the prewarped edges and
 * selectivity in DesignTargets, and the truncation of the order ratio. Expected values are worked
 * out from tangents of pi * f / FS or lie right at a limit, so a changed comparison or rounding
 * shows up. The last test covers functions beyond the targets that also branch on the band type.
 */
#include "iir/design_targets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "cascade.hpp"
#include "iir/cascade_check.hpp"
#include "iir/prototype.hpp"
#include "iir/report.hpp"
#include "iir/request.hpp"
#include "iir/sos_file.hpp"

namespace iir {
namespace {

using testing::band_spec;
using testing::lowpass_spec;

// Exact comparison is sound here because doubling a float only changes its exponent, so twopi
// carries no rounding of its own.
TEST(DesignTargets, PiAndTwoPiAreTheSinglePrecisionValues) {
  EXPECT_EQ(pi_constant(), 3.14159274f);
  const DesignTargets t =
      compute_design_targets(dsp::BandType::lowpass, lowpass_spec(1000, 2000, 10000, 40, 1), pi_constant());
  EXPECT_EQ(t.pi, 3.14159274f);
  EXPECT_EQ(t.twopi, 6.28318548f);
}

// sel = tan(0.2 pi) / tan(0.1 pi) = 0.72654 / 0.32492 = 2.2361. d2 = (10^4 - 1) / (10^0.1 - 1) =
// 9999 / 0.25893, whose square root is 196.51.
TEST(DesignTargets, LowpassWorkedExample) {
  const DesignTargets t =
      compute_design_targets(dsp::BandType::lowpass, lowpass_spec(1000, 2000, 10000, 40, 1), pi_constant());
  EXPECT_NEAR(t.sel, 2.2361f, 5e-4f);
  EXPECT_NEAR(std::sqrt(t.d2), 196.51f, 5e-2f);
  EXPECT_FLOAT_EQ(t.t, 2.0f * 3.14159274f / 10000.0f);
}

TEST(DesignTargets, HighpassSelectivityIsNotInverted) {
  const DesignTargets t =
      compute_design_targets(dsp::BandType::highpass, lowpass_spec(2000, 1000, 10000, 40, 1), pi_constant());
  // TP/TS for the highpass: the same selectivity as the mirrored lowpass.
  EXPECT_NEAR(t.sel, 2.2361f, 5e-4f);
}

// A larger selectivity permits a lower order, so the edge with the smaller ratio is the one that
// decides. The expected ratios are formed in double from the design's own w0sq and bw, which means
// those two fields are inputs here and are not checked themselves.
TEST(DesignTargets, BandSelectivityUsesTheHarderStopbandEdge) {
  const float pi = pi_constant();
  const Request bp = band_spec(1000, 3000, 1500, 2000, 10000, 40, 1);
  const DesignTargets t = compute_design_targets(dsp::BandType::bandpass, bp, pi);
  const double ts1 = std::tan(pi * 1000.0 / 10000), ts2 = std::tan(pi * 3000.0 / 10000);
  const double sel1 = std::fabs(t.w0sq - ts1 * ts1) / (ts1 * t.bw);
  const double sel2 = std::fabs(t.w0sq - ts2 * ts2) / (ts2 * t.bw);
  EXPECT_NEAR(t.sel, std::min(sel1, sel2), 1e-4);
  EXPECT_GT(t.sel, 1.0f);

  // For a bandstop the ratio is inverted, since its stopband edges lie inside the passband edges;
  // the smaller ratio still decides.
  const Request bs = band_spec(1500, 2000, 1000, 3000, 10000, 40, 1);
  const DesignTargets u = compute_design_targets(dsp::BandType::bandstop, bs, pi);
  const double us1 = std::tan(pi * 1500.0 / 10000), us2 = std::tan(pi * 2000.0 / 10000);
  const double inv1 = (us1 * u.bw) / std::fabs(u.w0sq - us1 * us1);
  const double inv2 = (us2 * u.bw) / std::fabs(u.w0sq - us2 * us2);
  EXPECT_NEAR(u.sel, std::min(inv1, inv2), 1e-4);
  EXPECT_GT(u.sel, 1.0f);
}

// Single-precision pi is slightly above pi, so a plain tangent at FS/2 would come out large and
// negative. The edge must give infinity there, and the next float below it must still give a large
// positive value.
TEST(DesignTargets, StopbandEdgeAtHalfTheSamplingFrequencyPrewarpsToInfinity) {
  const float pi = pi_constant();
  EXPECT_EQ(prewarp(pi, 5000, 10000), INFINITY);
  EXPECT_GT(prewarp(pi, std::nextafter(5000.0f, 0.0f), 10000), 1e6f);

  const DesignTargets lp =
      compute_design_targets(dsp::BandType::lowpass, lowpass_spec(1000, 5000, 10000, 40, 1), pi);
  EXPECT_EQ(lp.sel, INFINITY);
  // With WS2 at infinity that edge's ratio would be infinity over infinity, a NaN; the finite
  // ratio of WS1 has to decide instead.
  const DesignTargets bp =
      compute_design_targets(dsp::BandType::bandpass, band_spec(1000, 5000, 1500, 2000, 10000, 40, 1), pi);
  EXPECT_TRUE(std::isfinite(bp.sel));
  EXPECT_GT(bp.sel, 1.0f);
}

// The order is the integer part of XN + 1, so 98.5 still gives 99 while 99.0 asks for 100 and is
// above the limit. Infinite, NaN and negative ratios form a separate status, because no order can
// be named for them.
TEST(OrderFromRatio, TruncatesRatioPlusOne) {
  struct Row {
    float xn;
    OrderStatus status;
    int32_t n;
  };
  const Row rows[] = {
      {0.0f, OrderStatus::Ok, 1},
      {4.14f, OrderStatus::Ok, 5},
      {4.0f, OrderStatus::Ok, 5},  // an exact integer k gives k + 1
      {std::nextafter(4.0f, 0.0f), OrderStatus::Ok, 4},
      {std::nextafter(8.0f, 0.0f), OrderStatus::Ok, 8},  // float XN + 1 would round up to 9
      {98.5f, OrderStatus::Ok, 99},
      {99.0f, OrderStatus::AboveLimit, 0},
      {1e30f, OrderStatus::AboveLimit, 0},
      {INFINITY, OrderStatus::Unbounded, 0},
      {NAN, OrderStatus::Unbounded, 0},
      {-0.5f, OrderStatus::Unbounded, 0},
  };
  for (const Row& r : rows) {
    const OrderResult o = order_from_ratio(r.xn);
    EXPECT_EQ(o.status, r.status) << r.xn;
    // A refused ratio promises nothing about n, so n is compared for accepted rows only.
    if (r.status == OrderStatus::Ok) {
      EXPECT_EQ(o.n, r.n) << r.xn;
    }
  }
  // The order that would have been needed stays available after a refusal: 123.4 + 1 truncates to
  // 124.
  EXPECT_EQ(order_from_ratio(123.4f).needed, 124.0);
}

// Both ends of the stopband range, 10 and 70 dB, are included. The passband range excludes 0 and
// includes 8 dB.
TEST(SpecificationRules, EntryGroupLimits) {
  EXPECT_TRUE(stopband_valid(10.0f));
  EXPECT_TRUE(stopband_valid(70.0f));
  EXPECT_FALSE(stopband_valid(9.9f));
  EXPECT_FALSE(stopband_valid(70.1f));
  EXPECT_TRUE(passband_valid(8.0f));
  EXPECT_FALSE(passband_valid(8.01f));
  EXPECT_FALSE(passband_valid(0.0f));
  EXPECT_FALSE(passband_valid(-0.1f));

  struct Row {
    dsp::BandType type;
    Request request;
    bool edges, sampling;
  };
  // The two rules are judged independently, so a row may fail one, both or neither. A passband
  // edge must lie strictly below FS/2, whereas a stopband edge may sit on it: the bandpass with
  // WS2 = 3000 passes at FS = 6000, but the bandstop with WP2 = 3000 needs 6001.
  const Row rows[] = {
      {dsp::BandType::lowpass, lowpass_spec(1000, 2000, 4000, 40, 1), true, true},
      {dsp::BandType::lowpass, lowpass_spec(1000, 1000, 4000, 40, 1), false, true},
      {dsp::BandType::lowpass, lowpass_spec(0, 2000, 4000, 40, 1), false, true},
      {dsp::BandType::lowpass, lowpass_spec(-1000, 2000, 4000, 40, 1), false, true},
      {dsp::BandType::lowpass, lowpass_spec(1000, 2000, 3999, 40, 1), true, false},
      {dsp::BandType::highpass, lowpass_spec(1000, 2000, 4000, 40, 1), false, true},
      {dsp::BandType::highpass, lowpass_spec(2000, 1000, 4000, 40, 1), true, false},  // passband edge at FS/2
      {dsp::BandType::highpass, lowpass_spec(2000, 1000, 4001, 40, 1), true, true},
      {dsp::BandType::bandpass, band_spec(1000, 3000, 1500, 2000, 6000, 40, 1), true, true},
      {dsp::BandType::bandpass, band_spec(1500, 2000, 1000, 3000, 6000, 40, 1), false, false},
      {dsp::BandType::bandstop, band_spec(1500, 2000, 1000, 3000, 6000, 40, 1), true, false},
      {dsp::BandType::bandstop, band_spec(1500, 2000, 1000, 3000, 6001, 40, 1), true, true},
      {dsp::BandType::bandstop, band_spec(1000, 3000, 1500, 2000, 6000, 40, 1), false, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(edges_valid(r.type, r.request), r.edges) << static_cast<int32_t>(r.type) << " " << r.request.fs;
    EXPECT_EQ(sampling_valid(r.type, r.request), r.sampling)
        << static_cast<int32_t>(r.type) << " " << r.request.fs;
  }
}

// A value outside the four band types (only a cast makes one) is refused
// everywhere a band decides, instead of being designed as some band.
TEST(BandTypes, AnUnknownValueIsRefusedWhereverABandDecides) {
  // These edges are valid for a bandstop, so a function that treated an unknown type as that band
  // would accept them and fail the test.
  const Request band = band_spec(1500, 2000, 1000, 3000, 10000, 40, 1);
  for (const dsp::BandType unknown : {static_cast<dsp::BandType>(0), static_cast<dsp::BandType>(5)}) {
    EXPECT_THROW(edges_valid(unknown, band), std::invalid_argument);
    EXPECT_THROW(report_heading(unknown), std::invalid_argument);
    EXPECT_THROW(sos_text(SosHeader{"test", 1, unknown, widened(band), 2}, {}), std::invalid_argument);
    EXPECT_THROW(check_cascade({}, unknown, band), std::invalid_argument);
  }
}

}  // namespace
}  // namespace iir
