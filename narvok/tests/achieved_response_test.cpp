// What a design achieves, against an independent measurement of the
// written taps: the amplitude summed directly with a cosine per term on a
// grid of 64 points per lobe, its largest point refined by golden sections.
#include "narvok/achieved_response.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "narvok/window_design.hpp"

namespace {

using narvok::WindowType;

// A(f) of symmetric taps, one cosine per tap.
double amplitude(const std::vector<double>& h, double f) {
  const double centre = (static_cast<double>(h.size()) - 1.0) / 2.0;
  double a = 0.0;
  for (std::size_t n = 0; n < h.size(); ++n)
    a += h[n] * std::cos(2.0 * std::numbers::pi * f * (static_cast<double>(n) - centre));
  return a;
}

// The largest | |A| - target | over [lo, hi].
double direct_peak(const std::vector<double>& h, double lo, double hi, double target) {
  const auto d = [&](double f) { return std::fabs(std::fabs(amplitude(h, f)) - target); };
  const int32_t steps = std::max(64, static_cast<int32_t>((hi - lo) * 64.0 * static_cast<double>(h.size())));
  double best = std::max(d(lo), d(hi));
  int32_t at = -1;
  for (int32_t i = 1; i < steps; ++i) {
    const double v = d(lo + (hi - lo) * i / steps);
    if (v > best) {
      best = v;
      at = i;
    }
  }
  if (at < 0) return best;
  double a = lo + (hi - lo) * (at - 1) / steps, b = lo + (hi - lo) * (at + 1) / steps;
  const double r = (std::sqrt(5.0) - 1.0) / 2.0;
  for (int32_t i = 0; i < 100; ++i) {
    const double x1 = b - r * (b - a), x2 = a + r * (b - a);
    if (d(x1) > d(x2)) {
      b = x2;
    } else {
      a = x1;
    }
  }
  return std::max(best, d(0.5 * (a + b)));
}

narvok::WindowRequest request(dsp::BandType type, WindowType window, int32_t n, narvok::Cutoffs cutoffs) {
  narvok::WindowRequest r;
  r.type = type;
  r.window = window;
  r.length = n;
  r.cutoffs = cutoffs;
  r.values.alpha = 0.6f;
  r.values.attenuation = 60.0f;
  r.values.chebyshev.df = 0.02f;
  r.values.chebyshev.ripple_db = 60.0f;
  return r;
}

// Each band's figure is its exact extreme, also at 513 to 1024 taps,
// where a grid of 1/16384 was up to 0.064 dB optimistic; and it holds at
// the printed edges, which lie inside the band measured.
TEST(AchievedResponse, FiguresAreTheBandsExactExtremesAndHoldAtThePrintedEdges) {
  const struct {
    const char* name;
    narvok::WindowRequest request;
    double transition;
  } cases[] = {
      // Printed 54.21 dB up to 0.2335, where it is 50.57 dB: now up to 0.2334.
      {"Hamming highpass 792", request(dsp::BandType::highpass, WindowType::kHamming, 792, {0.235565f, 0, 0}),
       0},
      {"Kaiser lowpass 61", request(dsp::BandType::lowpass, WindowType::kKaiser, 61, {0.2f, 0, 0}), 0},
      {"Kaiser bandpass 513", request(dsp::BandType::bandpass, WindowType::kKaiser, 513, {0, 0.1f, 0.3f}), 0},
      {"Hann bandstop 1023", request(dsp::BandType::bandstop, WindowType::kHann, 1022, {0, 0.2f, 0.21f}), 0},
      {"Chebyshev highpass 1023",
       request(dsp::BandType::highpass, WindowType::kChebyshev, 1023, {0.25f, 0, 0}), 0},
      {"Chebyshev highpass 1023, bands asked",
       request(dsp::BandType::highpass, WindowType::kChebyshev, 1023, {0.25f, 0, 0}), 0.02},
      {"generalized Hamming lowpass 700",
       request(dsp::BandType::lowpass, WindowType::kGeneralizedHamming, 700, {0.123f, 0, 0}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const narvok::WindowDesign design = narvok::design_window(c.request, {c.transition});
    ASSERT_TRUE(design.refusal.empty()) << design.refusal;
    const std::vector<double>& h = design.records.values;
    ASSERT_FALSE(design.achieved.bands.empty());
    // The sums of taps near 1 round by 1e-14 or so in either evaluation.
    for (const narvok::AchievedBand& band : design.achieved.bands) {
      const double target = band.passband ? 1.0 : 0.0;
      const double exact = direct_peak(h, band.lo, band.hi, target);
      EXPECT_NEAR(band.deviation, exact, 1e-9 * exact + 1e-14) << band.lo << "-" << band.hi;
      EXPECT_GE(band.printed_lo, band.lo - 1e-15);
      EXPECT_LE(band.printed_hi, band.hi + 1e-15);
      for (const double f : {band.printed_lo, band.printed_hi}) {
        EXPECT_LE(std::fabs(std::fabs(amplitude(h, f)) - target), band.deviation + 1e-14) << f;
      }
    }
    for (const narvok::AchievedCutoff& cut : design.achieved.cutoffs) {
      ASSERT_TRUE(cut.minus_six_db.has_value());
      EXPECT_NEAR(std::fabs(amplitude(h, *cut.minus_six_db)), 0.5, 1e-12);
      EXPECT_NEAR(*cut.minus_six_db, cut.cutoff, 0.01);
    }
  }
}

// A design whose bands are not separated has no -6 dB point to tell.
TEST(AchievedResponse, NoMinusSixDbPointWithoutSeparatedBands) {
  narvok::WindowRequest r = request(dsp::BandType::highpass, WindowType::kChebyshev, 18, {0.3126918f, 0, 0});
  r.values.chebyshev.df = 0.0001147f;
  const narvok::WindowDesign design = narvok::design_window(r);
  ASSERT_TRUE(design.refusal.empty());
  EXPECT_FALSE(design.achieved.separates);
  ASSERT_EQ(design.achieved.cutoffs.size(), 1u);
  EXPECT_FALSE(design.achieved.cutoffs[0].minus_six_db.has_value());
  const auto records = narvok::achieved_records(design.achieved);
  EXPECT_EQ(records[2], "    Cutoff 0.3127: no -6 dB point");
  EXPECT_EQ(design.warnings.size(), 1u);
}

// A band the transition width leaves empty (a stopband past 0 or 1/2, a
// passband narrower than the width) is left out, and the cutoff's -6 dB
// point is sought between the bands left: |H| crosses 1/2 there ("no -6 dB
// point" was printed for each).
TEST(AchievedResponse, MinusSixDbPointBesideABandLeftEmpty) {
  const struct {
    const char* name;
    narvok::WindowRequest request;
    float width;
  } cases[] = {
      {"lowpass near 1/2", request(dsp::BandType::lowpass, WindowType::kChebyshev, 239, {0.47125614f, 0, 0}),
       0.08844f},
      {"highpass near 0",
       request(dsp::BandType::highpass, WindowType::kChebyshev, 119, {0.0055153819f, 0, 0}), 0.02103f},
      {"bandpass narrower than the width",
       request(dsp::BandType::bandpass, WindowType::kChebyshev, 101, {0, 0.12432945f, 0.17396214f}),
       0.05524f},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    c.request.values.chebyshev.df = c.width;
    const narvok::WindowDesign design = narvok::design_window(c.request, {c.width});
    ASSERT_TRUE(design.refusal.empty()) << design.refusal;
    EXPECT_EQ(design.achieved.bands.size(), design.achieved.cutoffs.size());
    for (const narvok::AchievedCutoff& cut : design.achieved.cutoffs) {
      ASSERT_TRUE(cut.minus_six_db.has_value());
      EXPECT_NEAR(std::fabs(amplitude(design.records.values, *cut.minus_six_db)), 0.5, 1e-12);
      EXPECT_NEAR(*cut.minus_six_db, cut.cutoff, 0.02);
    }
  }
}

}  // namespace

namespace {

// The entry point refuses what the dialogue would not take, and designs
// the rest with the odd-length rule and the window's report.
TEST(WindowDesign, RefusesWhatTheDialogueWouldNotTake) {
  const auto base = [] { return request(dsp::BandType::lowpass, WindowType::kKaiser, 51, {0.2f, 0, 0}); };
  std::vector<std::pair<const char*, narvok::WindowRequest>> refused;
  refused.emplace_back("length 2", base());
  refused.back().second.length = 2;
  refused.emplace_back("highpass 1024", base());
  refused.back().second.type = dsp::BandType::highpass;
  refused.back().second.length = 1024;
  refused.emplace_back("cutoff 0.5", base());
  refused.back().second.cutoffs.fc = 0.5f;
  refused.emplace_back("reversed band",
                       request(dsp::BandType::bandpass, WindowType::kHann, 51, {0, 0.3f, 0.2f}));
  refused.emplace_back("attenuation 80", base());
  refused.back().second.values.attenuation = 80.0f;
  refused.emplace_back("alpha 2",
                       request(dsp::BandType::lowpass, WindowType::kGeneralizedHamming, 51, {0.2f, 0, 0}));
  refused.back().second.values.alpha = 2.0f;
  refused.emplace_back("Chebyshev too wide",
                       request(dsp::BandType::lowpass, WindowType::kChebyshev, 301, {0.2f, 0, 0}));
  refused.back().second.values.chebyshev.df = 0.3f;
  for (const auto& [name, r] : refused) {
    SCOPED_TRACE(name);
    const narvok::WindowDesign d = narvok::design_window(r);
    EXPECT_FALSE(d.refusal.empty());
    EXPECT_TRUE(d.coefficients.empty());
  }
  narvok::WindowRequest even = request(dsp::BandType::bandstop, WindowType::kHamming, 50, {0, 0.1f, 0.2f});
  const narvok::WindowDesign d = narvok::design_window(even);
  ASSERT_TRUE(d.refusal.empty()) << d.refusal;
  EXPECT_EQ(d.length, 51);
  EXPECT_EQ(d.coefficients.size(), 51u);
  EXPECT_EQ(d.report.front(), " HAMMING WINDOW-NF=  51");
  EXPECT_TRUE(d.warnings.empty());
}

}  // namespace
