// The numerical cores: words, fraction lengths, the scaling of a cascade
// and the check's worst points.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "coefgen/cascade.hpp"
#include "coefgen/check.hpp"
#include "coefgen/fir_spectrum.hpp"
#include "coefgen/quantize.hpp"
#include "coefgen/scaling.hpp"
#include "coefgen/tests/fixtures.hpp"
#include "dsp/response.hpp"

namespace coefgen {
namespace {

// The FFT grid and the chirp-z run agree with a Horner sum at the same
// points, for short and long filters, a run at the grid's start and one
// far along a fine grid, and taps longer than the grid (folded).
TEST(FirSpectrum, TheTransformsAgreeWithTheResponsePointByPoint) {
  struct Case {
    std::size_t taps;
    std::size_t m;   // the whole grid
    uint64_t k0, l;  // the run
  };
  for (const Case& c : {Case{7, 16, 0, 64}, Case{1024, 16384, 3 * 1024, 1u << 24},
                        Case{20001, 16384, 16383 * 2048, 1u << 25}, Case{40000, 16384, 5, 1u << 20}}) {
    SCOPED_TRACE(c.taps);
    std::vector<double> h(c.taps);
    for (std::size_t n = 0; n < h.size(); ++n)
      h[n] = std::sin(0.37 * static_cast<double>(n * n % 1009)) / (1.0 + n % 13);
    const auto horner = [&](double omega) { return std::abs(dsp::fir_response(h, omega)); };
    double scale = 0.0;
    for (double v : h) scale += std::fabs(v);
    const std::vector<double> grid = fir_grid_magnitudes(h, c.m);
    ASSERT_EQ(grid.size(), c.m / 2 + 1);
    for (std::size_t k = 0; k < grid.size(); k += grid.size() / 7 + 1)
      EXPECT_NEAR(grid[k], horner(2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(c.m)),
                  1e-12 * scale);
    const std::vector<double> run = fir_zoom_magnitudes(h, c.k0, c.l, 33);
    for (std::size_t j = 0; j < run.size(); ++j)
      EXPECT_NEAR(run[j],
                  horner(2.0 * std::numbers::pi * static_cast<double>(c.k0 + j) / static_cast<double>(c.l)),
                  1e-12 * scale);
  }
}

constexpr double kPi = std::numbers::pi;

TEST(Words, RoundTiesAwayFromZeroTruncateDownAndSaturateNeverWrap) {
  struct Case {
    double v;
    int32_t bits, fraction;
    Rounding rounding;
    int64_t word;
    bool saturated;
  };
  const std::vector<Case> cases = {
      {2.5 / 128, 8, 7, Rounding::Nearest, 3, false},  {-2.5 / 128, 8, 7, Rounding::Nearest, -3, false},
      {2.7 / 128, 8, 7, Rounding::Truncate, 2, false}, {-2.5 / 128, 8, 7, Rounding::Truncate, -3, false},
      {1.0, 8, 7, Rounding::Nearest, 127, true},       {-1.0, 8, 7, Rounding::Nearest, -128, false},
      {-1.01, 8, 7, Rounding::Nearest, -128, true},    {1e9, 32, 31, Rounding::Nearest, 2147483647, true},
      {-1.25, 2, 1, Rounding::Nearest, -2, true},      {0.999, 16, 15, Rounding::Truncate, 32735, false},
  };
  for (const Case& c : cases) {
    const Word w = to_word(c.v, c.bits, c.fraction, c.rounding);
    EXPECT_EQ(w.value, c.word) << c.v << " in " << c.bits << " bits";
    EXPECT_EQ(w.saturated, c.saturated) << c.v << " in " << c.bits << " bits";
  }
}

TEST(Words, TheFractionIsTheLargestThatHoldsEveryValue) {
  struct Case {
    std::vector<double> values;
    int32_t bits;
    Rounding rounding;
    int32_t fraction;
  };
  const std::vector<Case> cases = {
      {{0.99, -0.5}, 16, Rounding::Nearest, 15}, {{0.99999}, 16, Rounding::Nearest, 14},  // rounds up to 1
      {{0.99999}, 16, Rounding::Truncate, 15},   {{-1.0}, 16, Rounding::Nearest, 15},
      {{1.0}, 16, Rounding::Nearest, 14},        {{0.001}, 16, Rounding::Nearest, 24},
      {{0.0, 0.0}, 12, Rounding::Nearest, 11},   {{1000.0, 1.0}, 8, Rounding::Nearest, -3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(largest_fraction(c.values, c.bits, c.rounding), c.fraction)
        << c.values[0] << ", " << c.bits << " bits";
  }
}

TEST(Words, LibraryLayoutsShareOneFractionAndStoreTheNegatedDenominators) {
  const Coefficients c{true, {Biquad{{0.5, 1.0, 0.5}, {-1.5, 0.7}}}, {}};
  FixedPoint f;
  f.bits = 16;
  f.one_fraction = true;
  f.negated_denominators = true;
  const Quantized q = quantize(c, f, RealType::Double);
  EXPECT_EQ(q.numerator_fraction, 14);
  EXPECT_EQ(q.denominator_fraction, 14);
  EXPECT_EQ(q.section_words[0], (std::array<int64_t, 5>{8192, 16384, 8192, 24576, -11469}));
  EXPECT_EQ(q.values.sections[0].a[1], 11469.0 / 16384);
  // A denominator of -2 fits 16 bits with 14 fraction bits, its negation
  // does not: the layout needs one bit less.
  const Coefficients edge{true, {Biquad{{0.25, 0.0, 0.0}, {-2.0, 0.0}}}, {}};
  EXPECT_EQ(quantize(edge, f, RealType::Double).denominator_fraction, 13);
  f.negated_denominators = false;
  f.one_fraction = false;
  EXPECT_EQ(quantize(edge, f, RealType::Double).denominator_fraction, 14);
}

// A resonant bandpass pair and a lowpass: gains far from 1 at their
// outputs, and a peak narrower than the peak search's grid.
std::vector<Biquad> resonant_cascade() {
  const double r = 0.99995, theta = 0.3 * kPi;
  return {Biquad{{1e-3, 0.0, -1e-3}, {-2.0 * r * std::cos(theta), r * r}},
          Biquad{{1.0, 2.0, 1.0}, {-1.2, 0.5}}, Biquad{{0.3, 0.0, 0.0}, {-0.4, 0.0}}};
}

TEST(Scaling, EachPartialCascadeHasNormOneAndTheResponseIsKept) {
  const std::vector<Biquad> sections = resonant_cascade();
  for (const Scaling scaling : {Scaling::Peak, Scaling::L2}) {
    const ScaledCascade s = scale_cascade(sections, scaling);
    double product = 1.0;
    for (const double f : s.factors) product *= f;
    EXPECT_NEAR(product, 1.0, 1e-12);
    for (std::size_t k = 0; k + 1 < sections.size(); ++k) {
      const double norm =
          scaling == Scaling::Peak ? peak_gain(s.sections, k + 1) : l2_norm(s.sections, k + 1);
      EXPECT_NEAR(norm, 1.0, 1e-9) << "section " << k + 1;
    }
    for (const double omega : {0.0, 0.1, 0.3 * kPi, 2.0, kPi}) {
      const double before = std::abs(cascade_response(sections, 3, omega));
      EXPECT_NEAR(std::abs(cascade_response(s.sections, 3, omega)), before, 1e-12 * (before + 1.0));
    }
  }
}

TEST(Scaling, PeakScalingOfALongCascadeKeepsEachPartialPeakAndTakesLittleTime) {
  // 300 first-order lowpass sections: every pole at angle 0, where each
  // partial cascade's peak lies. Each was refined from scratch once per
  // pole, a time cubic in the sections (12 s here, far more under the
  // sanitizers); now each frequency's partial product is kept (0.1 s).
  std::vector<Biquad> sections;
  for (int k = 0; k < 300; ++k) {
    const double p = 0.3 + 0.6 * ((k * 37) % 300) / 300.0;
    sections.push_back(Biquad{{0.7, 0.7, 0.0}, {-p, 0.0}});
  }
  const auto start = std::chrono::steady_clock::now();
  const ScaledCascade s = scale_cascade(sections, Scaling::Peak);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 8.0);
  for (const std::size_t k : {1u, 50u, 299u}) EXPECT_NEAR(peak_gain(s.sections, k), 1.0, 1e-12);
}

TEST(Scaling, PeakGainFindsAResonanceNarrowerThanItsGrid) {
  const std::vector<Biquad> sections = resonant_cascade();
  // A brute-force maximum over a million points around the resonance.
  double brute = 0.0;
  for (int i = 0; i <= 1000000; ++i) {
    brute = std::max(brute, std::abs(cascade_response(sections, 1, 0.3 * kPi - 0.01 + 0.02 * i / 1e6)));
  }
  EXPECT_GE(peak_gain(sections, 1), brute * (1.0 - 1e-9));
  EXPECT_LE(peak_gain(sections, 1), brute * (1.0 + 1e-6));
  // The L2 norm against the closed form of one pole: 1 / sqrt(1 - p^2).
  const std::vector<Biquad> one_pole = {Biquad{{1.0, 0.0, 0.0}, {-0.9, 0.0}}};
  EXPECT_NEAR(l2_norm(one_pole, 1), 1.0 / std::sqrt(1.0 - 0.81), 1e-12);
}

TEST(Check, WorstPointsOfEachBandAgainstTheRequirements) {
  // A one-pole lowpass: |H| falls monotonically, so the passband's worst
  // point is its edge and the stopband's too.
  const Coefficients c{true, {Biquad{{0.1, 0.1, 0.0}, {-0.8, 0.0}}}, {}};
  auto level = [&](double omega) { return -20.0 * std::log10(std::abs(response(c, omega))); };
  filter_file::FilterRequirements r;
  r.band = dsp::BandType::lowpass;
  r.wp = 500;
  r.ws = 2000;
  r.ap = std::ceil(level(2 * kPi * 500 / 10000) * 100) / 100;  // just met
  r.as = std::floor(level(2 * kPi * 2000 / 10000));
  const double gain = 20.0 * std::log10(std::abs(response(c, 0.0)));  // 0 dB at DC
  ASSERT_NEAR(gain, 0.0, 1e-12);
  const CheckResult met = check_filter(c, c, r, 10000);
  ASSERT_EQ(met.bands.size(), 2u);
  EXPECT_TRUE(met.meets);
  EXPECT_NEAR(met.bands[0].at, 2 * kPi * 500 / 10000, 1e-9);
  EXPECT_NEAR(met.bands[0].attenuation_db, level(2 * kPi * 500 / 10000), 1e-9);
  EXPECT_NEAR(met.bands[1].at, 2 * kPi * 2000 / 10000, 1e-9);
  // Missed by more than the margin on either side fails.
  filter_file::FilterRequirements tight = r;
  tight.ap = met.bands[0].attenuation_db - 0.02;
  EXPECT_FALSE(check_filter(c, c, tight, 10000).meets);
  tight = r;
  tight.as = met.bands[1].attenuation_db + 0.02;
  EXPECT_FALSE(check_filter(c, c, tight, 10000).meets);
  tight.as = met.bands[1].attenuation_db + 0.0005;  // within the margin
  EXPECT_TRUE(check_filter(c, c, tight, 10000).meets);
  // The attenuations count from the passband's peak: an overall gain
  // changes none of them.
  const Coefficients louder{true, {Biquad{{0.1006, 0.1006, 0.0}, {-0.8, 0.0}}}, {}};  // +0.05 dB
  const CheckResult loud = check_filter(c, louder, r, 10000);
  EXPECT_NEAR(loud.peak_gain_db, 20.0 * std::log10(1.006), 1e-9);
  for (std::size_t b = 0; b < 2; ++b) {
    EXPECT_NEAR(loud.bands[b].attenuation_db, met.bands[b].attenuation_db, 1e-9);
  }
}

// Sections found by fuzzing on which the check's searches stop at their
// guard: with AP = 3 dB neither band is shown to meet or to miss, and
// neither is taken for met.
TEST(Check, ABandTheCheckCouldNotFinishIsNotProved) {
  const Coefficients c{
      true,
      {Biquad{{2.9205599850137701e204, 2.9205599850137701e-04, 1e-16}, {-8.2804981639560393e-01, 0}},
       Biquad{{1.00000002, 2, 1}, {-1.5944277108031868, 7.4581479956848540e-01}},
       Biquad{{1, 2.006, 1}, {-1.5409579673499556, 8.9998291505621919e-01}}},
      {}};
  filter_file::FilterRequirements r;
  r.band = dsp::BandType::lowpass;
  r.wp = 1000, r.ws = 2000, r.ap = 3, r.as = 40;
  const CheckResult result = check_filter(c, c, r, 10000);
  EXPECT_FALSE(result.meets);
  ASSERT_EQ(result.bands.size(), 2u);
  for (const BandCheck& b : result.bands) {
    EXPECT_FALSE(b.meets);
    EXPECT_FALSE(b.proved);
  }
}

TEST(Check, StabilityAndTheDeviationWithoutRequirements) {
  const Coefficients c{true, {Biquad{{1.0, 0.0, 0.0}, {-1.9, 0.9995}}}, {}};
  Coefficients outside = c;
  outside.sections[0].a[1] = 1.0;
  const CheckResult stable = check_filter(c, c, std::nullopt, 0.0);
  EXPECT_TRUE(stable.stable);
  EXPECT_NEAR(stable.pole_modulus, std::sqrt(0.9995), 1e-12);
  EXPECT_EQ(stable.near_peak_deviation_db, 0.0);
  EXPECT_TRUE(stable.meets);
  EXPECT_FALSE(check_filter(c, outside, std::nullopt, 0.0).stable);

  // An FIR filter whose taps moved: 0.2 dB near the peak fails, and so
  // does a stopband that rose by more than 1.1 % of the peak.
  const Coefficients fir{false, {}, {0.25, 0.5, 0.25}};
  Coefficients louder = fir;
  for (double& h : louder.taps) h *= std::pow(10.0, 0.2 / 20.0);
  const CheckResult loud = check_filter(fir, louder, std::nullopt, 0.0);
  EXPECT_NEAR(loud.near_peak_deviation_db, 0.2, 1e-9);
  EXPECT_FALSE(loud.meets);
  Coefficients leaky = fir;
  leaky.taps = {0.26, 0.5, 0.26};  // |H(pi)| = 0.02 where it was 0
  const CheckResult leak = check_filter(fir, leaky, std::nullopt, 0.0);
  EXPECT_NEAR(leak.elsewhere_deviation, 0.02, 1e-12);
  EXPECT_NEAR(leak.elsewhere_at, kPi, 1e-12);
  EXPECT_FALSE(leak.meets);
}

// Without requirements the stopband keeps its depth: a leak far below the
// 1.1 % of the peak allowed elsewhere, but 9 dB above a Hamming lowpass's
// floor (near -53 dB), fails; the same leak on the mirrored highpass (its
// stopband at 0) too; a lowpass that falls all the way to pi has no
// stopband to keep.
TEST(Check, TheStopbandKeepsItsDepthWithoutRequirements) {
  std::vector<double> lowpass;
  std::istringstream dat(testing::windowed_lowpass_dat());
  for (double h = 0.0; dat >> h;) lowpass.push_back(h);
  ASSERT_EQ(lowpass.size(), 31u);
  std::vector<double> highpass = lowpass;
  for (std::size_t n = 1; n < highpass.size(); n += 2) highpass[n] = -highpass[n];
  struct Case {
    const char* what;
    std::vector<double> taps;
    double leak_sign;  // the leak's sign from tap to tap: -1 puts it at pi, 1 at 0
    double stop_at;    // where the leak is highest
  };
  const std::vector<Case> cases = {{"lowpass", lowpass, -1.0, kPi}, {"highpass", highpass, 1.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Coefficients reference{false, {}, c.taps};
    const CheckResult same = check_filter(reference, reference, std::nullopt, 0.0);
    ASSERT_TRUE(same.with_stopband);
    EXPECT_LT(same.reference_stopband_db, -50.0);
    EXPECT_GT(same.reference_stopband_db, -56.0);
    EXPECT_TRUE(same.meets);
    Coefficients leaky = reference;
    double sign = 1.0;
    for (double& h : leaky.taps) {
      h += 2e-4 * sign;  // 31 x 2e-4 = 0.0062 at the far end: -44 dB
      sign *= c.leak_sign;
    }
    const CheckResult leak = check_filter(reference, leaky, std::nullopt, 0.0);
    EXPECT_LT(leak.elsewhere_deviation, 0.011 * leak.reference_peak);
    EXPECT_GT(leak.stopband_db, same.reference_stopband_db + 5.0);
    EXPECT_NEAR(leak.reference_stopband_db, same.reference_stopband_db, 1e-12);
    EXPECT_NEAR(leak.stopband_at, c.stop_at, 1e-3);
    EXPECT_FALSE(leak.meets);
  }
  // A bandpass's stopbands are judged apart: its upper one made shallow
  // (-36 dB at pi) cannot cover for the lower one (-49 dB) rising to -40.
  Coefficients bandpass{false, {}, {}};
  for (int n = 0; n < 31; ++n) {
    const double m = n - 15.0, window = 0.54 - 0.46 * std::cos(2.0 * kPi * n / 30.0);
    const double ideal = m == 0.0 ? 0.2 : (std::sin(0.6 * kPi * m) - std::sin(0.4 * kPi * m)) / (kPi * m);
    bandpass.taps.push_back(window * ideal + (n % 2 == 0 ? 6e-4 : -6e-4));
  }
  Coefficients lower_risen = bandpass;
  for (double& h : lower_risen.taps) h += 2e-4;
  const CheckResult apart = check_filter(bandpass, lower_risen, std::nullopt, 0.0);
  EXPECT_TRUE(apart.with_stopband);
  EXPECT_NEAR(apart.stopband_at, 0.0, 1e-3);
  EXPECT_NEAR(apart.reference_stopband_db, -48.7, 0.5);
  EXPECT_NEAR(apart.stopband_db, -40.0, 0.5);
  EXPECT_LT(apart.stopband_db, 20.0 * std::log10(std::abs(response(bandpass, kPi)) / apart.reference_peak));
  EXPECT_FALSE(apart.meets);

  const Coefficients falling{false, {}, {0.25, 0.5, 0.25}};  // zero only at pi
  EXPECT_FALSE(check_filter(falling, falling, std::nullopt, 0.0).with_stopband);
}

}  // namespace
}  // namespace coefgen
