// The whole-band check of double-precision sections: exact stability, an
// evaluation that keeps its accuracy with poles next to z = +-1, and
// worst points found inside bands, not only at their edges.
#include "dsp/band_check.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace dsp {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(BandCheck, StabilityIsExactOnTheCoefficients) {
  struct Row {
    const char* name;
    std::array<double, 3> a;
    bool stable;
  };
  const Row rows[] = {
      {"pole at z = 1", {1, -1.75, 0.75}, false},
      {"pole at z = -1", {1, 1.75, 0.75}, false},
      {"pair on the circle", {1, -1, 1}, false},
      {"the same, negated", {-1, 1.75, -0.75}, false},
      // One unit in the last place either side of a pole at z = 1.
      {"just inside", {1, -1.75, 0.7500000000000001}, true},
      {"just outside", {1, -1.75, 0.7499999999999999}, false},
      {"pair inside", {2, 0, 1}, true},
      {"first order inside", {1, -0.5, 0}, true},
      {"first order on the circle", {1, -1, 0}, false},
      {"no leading coefficient", {0, 1, 0.5}, false},
  };
  for (const Row& row : rows) EXPECT_EQ(section_stable({{1, 0, 0}, row.a}), row.stable) << row.name;
}

// 1/(1 - p/z)^2 with p = +-(1 - 2^-20), a double pole 1e-6 from z = +-1;
// its coefficients 2p and p^2 are exact. Horner's rule on them loses four
// of the sixteen digits of |H|^2 near the pole; the factored form keeps
// them all.
TEST(BandCheck, EvaluationKeepsItsAccuracyNextToPlusMinusOne) {
  for (const double sign : {1.0, -1.0}) {
    const double p = sign * (1.0 - 0x1p-20);
    const std::vector<Biquad> double_pole = {{{1, 0, 0}, {1, -2 * p, p * p}}};
    for (const double offset : {0.0, 1e-7, 1e-6, 3e-6, 1e-4}) {
      const double theta = sign > 0 ? offset : kPi - offset;
      // 1 - p e^(-j theta) = (1 - p) + p (2 sin^2(theta/2) + j sin(theta)), and
      // the same about -1 with cos^2.
      const double s = std::sin(theta / 2), c = std::cos(theta / 2);
      const std::complex<double> factor = sign > 0
                                              ? std::complex<double>((1 - p) + p * 2 * s * s, p * 2 * s * c)
                                              : std::complex<double>((1 + p) - p * 2 * c * c, p * 2 * s * c);
      const double expected = -40.0 * std::log10(std::abs(factor));
      EXPECT_NEAR(gain_db(double_pole, theta), expected, 1e-9) << p << " " << theta;
    }
  }
}

// A denominator whose value at z = 1 is one rounding error of its first
// two coefficients' sum, c0 + c1 + c2 = -2^-53 exactly (the two largest
// cancel after 0.5065... + -1.7862... has rounded): summed plainly it is
// 0, a pole on the circle; summed without error, |H| = 2^53, 319.09 dB.
TEST(BandCheck, ThePolynomialsAtPlusMinusOneAreSummedWithoutError) {
  const double c0 = 0.5065839957774371, c1 = -1.786228357467522, c2 = 1.2796443616900848;
  const double expected = 20.0 * 53.0 * std::log10(2.0);
  EXPECT_NEAR(gain_db({{{1, 0, 0}, {c0, c1, c2}}}, 0.0), expected, 1e-9);
}

// (1 + 1/z)/2 has |H| = cos(theta/2): 3.0103 dB at a quarter of the
// sampling frequency and 16.1132 dB at 0.45 of it, both at the edges.
TEST(BandCheck, WorstPointsAtTheEdges) {
  const std::vector<Biquad> halfband = {{{0.5, 0.5, 0}, {1, 0, 0}}};
  const std::vector<Band> lowpass = {{true, 0.0, 2500, false, true}, {false, 4500, 5000, true, false}};
  const BandCheck check = check_bands(halfband, lowpass, 10000, 16.12, 3.0);
  EXPECT_NEAR(check.log10_peak, 0.0, 1e-15);
  EXPECT_EQ(check.peak_frequency, 0.0);
  ASSERT_EQ(check.bands.size(), 2u);
  const BandWorst &pass = check.bands[0], &stop = check.bands[1];
  EXPECT_TRUE(pass.band.passband);
  EXPECT_NEAR(pass.attenuation, -20 * std::log10(std::cos(kPi / 4)), 1e-9);
  EXPECT_EQ(pass.frequency, 2500);
  EXPECT_TRUE(pass.at_edge);
  EXPECT_TRUE(pass.missed);  // 3.0103 against 3 + 0.01
  EXPECT_NEAR(stop.attenuation, -20 * std::log10(std::cos(0.45 * kPi)), 1e-9);
  EXPECT_EQ(stop.frequency, 4500);
  EXPECT_TRUE(stop.at_edge);
  EXPECT_FALSE(stop.missed);
  EXPECT_GT(stop.hi_attenuation, 300);  // the zero at FS/2
  EXPECT_FALSE(check.meets());
}

// Worst points that lie between any grid of the band and its pole and
// zero angles, against the same coefficients evaluated in 40 digits.
TEST(BandCheck, WorstPointsInsideTheBands) {
  struct Row {
    const char* name;
    std::vector<Biquad> sections;
    double pass_hi;                 // the passband [0, pass_hi], FS = 2 pi
    double attenuation, frequency;  // frequency < 0: any of several equal troughs
  };
  const Row rows[] = {
      // A Chebyshev lowpass of order 7 with 0.5 dB ripple and its edge at
      // 0.2 pi, checked to 0.18 pi: its troughs, all 0.5 dB deep, are
      // inside (the end has 0.4945 dB).
      {"ripple trough",
       {{{9.9756713361547e-06, 1.99513426723094e-05, 9.9756713361547e-06}, {1.0, -0.8463219772064556, 0.0}},
        {{1.0, 2.0, 1.0}, {1.0, -1.653991603461734, 0.7450961000381757}},
        {{1.0, 2.0, 1.0}, {1.0, -1.5801532768203541, 0.823370798196867}},
        {{1.0, 1.0, 0.0}, {1.0, -1.560279655397784, 0.9352575502824378}}},
       0.18 * kPi,
       0.500000000000004,
       -1.0},
      // A notch of radius 0.999 at 0.3 rad: its minimum lies off the
      // zeros' angle, the peak at the band's end 0.5.
      {"notch",
       {{{1.0, -2 * 0.999 * std::cos(0.3), 0.999 * 0.999}, {1, 0, 0}}},
       0.5,
       -16.173527435034945 + 64.5720004815504,
       0.299998382013715},
  };
  for (const Row& row : rows) {
    const std::vector<Band> bands = {{true, 0.0, row.pass_hi, false, true}};
    const BandCheck check = check_bands(row.sections, bands, 2 * kPi, 40, row.attenuation - 0.02);
    ASSERT_EQ(check.bands.size(), 1u) << row.name;
    const BandWorst& w = check.bands[0];
    EXPECT_NEAR(w.attenuation, row.attenuation, 1e-4) << row.name;
    EXPECT_LE(w.attenuation, row.attenuation + 1e-9) << row.name;
    if (row.frequency >= 0.0) {
      EXPECT_NEAR(w.frequency, row.frequency, 1e-3) << row.name;
    }
    EXPECT_FALSE(w.at_edge) << row.name;
    EXPECT_TRUE(w.missed) << row.name;
  }
}

// A highpass passband of 7.4e-5 rad/s just below FS/2, poles within 1e-4
// of z = -1: the cubic through the ends of its first intervals, with their
// slopes, lies below the trough inside; only its fourth-derivative margin
// sends the search there (the trough, 2.3698 dB, in 40 digits).
TEST(BandCheck, ANarrowTroughBetweenTheFirstPoints) {
  const std::vector<Biquad> sections = {
      {{0.04355401087716964, 0.08710802175431712, 0.04355401087716964},
       {1.0, 1.9999998121655704, 0.9999998121656107}},
      {{1.0, 1.9999999999998626, 1.0000000000000002}, {1.0, 1.9999999629228635, 0.9999999629229637}},
      {{1.0, 1.9999999999998825, 1.0}, {1.0, 1.999999995024099, 0.9999999950242118}},
      {{1.0, 1.9999999999998848, 1.0}, {1.0, 1.9999999994440836, 0.9999999994441982}}};
  const double fs = 1373.3451809315288;
  const std::vector<Band> bands = {{false, 0.0, 0.10734015418598336, false, true},
                                   {true, 686.6725164718135, 686.6725904657644, true, false}};
  const BandCheck check = check_bands(sections, bands, fs, 27.219435894248985, 2.0313168094121665);
  ASSERT_EQ(check.bands.size(), 2u);
  const BandWorst& pass = check.bands[1];
  EXPECT_NEAR(pass.attenuation, 2.3697872003085183, 1e-4);
  EXPECT_NEAR(pass.frequency, 686.67251669, 1e-7);
  EXPECT_FALSE(pass.at_edge);
  EXPECT_TRUE(pass.missed);
}

// A zero on the circle inside a passband, and a pole on it inside a
// stopband, are infinite misses; a pole on it inside a passband leaves no
// finite peak.
TEST(BandCheck, RootsOnTheCircleInsideABand) {
  const std::vector<Biquad> notch = {{{1, 0, 1}, {1, 0, 0}}};  // zeros at +-j, a quarter of FS
  BandCheck check = check_bands(notch, {{true, 0, 3000, false, true}}, 10000, 40, 1);
  ASSERT_EQ(check.bands.size(), 1u);
  EXPECT_EQ(check.bands[0].attenuation, INFINITY);
  EXPECT_NEAR(check.bands[0].frequency, 2500, 1e-9);

  const std::vector<Biquad> resonator = {{{1, 0, 0}, {1, 0, 1}}};
  check =
      check_bands(resonator, {{true, 0, 1000, false, true}, {false, 2000, 5000, true, false}}, 10000, 40, 1);
  ASSERT_EQ(check.bands.size(), 2u);
  EXPECT_EQ(check.bands[1].attenuation, -INFINITY);
  EXPECT_FALSE(check.meets());
  check = check_bands(resonator, {{true, 0, 3000, false, true}}, 10000, 40, 1);
  EXPECT_EQ(check.log10_peak, INFINITY);
  EXPECT_TRUE(check.bands.empty());
  ASSERT_EQ(check.unstable.size(), 1u);
  EXPECT_EQ(check.unstable[0].modulus, 1.0);
}

// A z^-2 coefficient far below the others (here 1e-197, next to a pole
// at the origin whose square underflows) is searched as zero: the check
// once took seconds on it and found a passband peak 0.02 dB short of the
// true one (0.1076042 decades above 1, by a dense evaluation).
TEST(BandCheck, ANegligibleSecondOrderCoefficientIsSearchedAsZero) {
  std::vector<Biquad> sections = {
      {{1.0236779489251444e-02, -2.0367172615570032e-02, 1.0236779489251422e-02},
       {1.0000000000000000e+00, 1.2976418572220649e+00, 7.6042588404300338e-01}},
      {{1.0000000000000000e+00, -1.9170517964160063e+00, 1.0000000000000000e+00},
       {1.0000000000000000e+00, -1.5918843638481228e-01, 8.8425112157696206e-01}},
      {{1.0000000000000000e+00, -1.8134568906292241e+00, 1.0000000000000000e+00},
       {1.0000000000000000e+00, -9.0259343601224817e-01, 9.4757083618043536e-01}},
      {{1.0000000000000000e+00, -1.7191803041671787e+00, 1.0000000000000000e+00},
       {1.0000000000000000e+00, -1.2159335971024483e+00, 9.7451145583078314e-01}},
      {{1.0000000000000000e+00, -1.6511707524930928e+00, 1.0000000000000000e+00},
       {1.0000000000000000e+00, -1.3582641119981791e+00, 9.8718617049867752e-01}},
      {{1.0000000000000000e+00, -1.6068998327422380e+00, 1.0000000000000000e+00},
       {1.0000000000000000e+00, -1.4254953555573693e+00, 9.9393945300710285e-01}},
      {{1.0000000000000000e+00, -1.5908860816898345e+00, 1.0000000000000000e+00},
       {1.0000000000000000e+00, -0.5, 9.9820971365691946e-0198}},
  };
  const std::vector<Band> highpass = {{false, 0, 1000, false, true}, {true, 1200, 5000, true, false}};
  const BandCheck tiny = check_bands(sections, highpass, 10000, 150, 10);
  sections.back().a[2] = 0.0;
  const BandCheck exact_zero = check_bands(sections, highpass, 10000, 150, 10);
  EXPECT_NEAR(tiny.log10_peak, exact_zero.log10_peak, 1e-12);
  ASSERT_EQ(tiny.bands.size(), 2u);
  EXPECT_NEAR(tiny.bands[0].attenuation, exact_zero.bands[0].attenuation, 1e-4);
}

// The sections of a file found by fuzzing (fuzz/corpus/sos_file_fuzz/
// runaway-search) whose roots keep the bounds of the passband from
// shrinking: the search stops at its guard, and what it could not show
// is told, never taken for a band that meets.
TEST(BandCheck, ASearchStoppedAtItsGuardIsNotProved) {
  const std::vector<Biquad> sections = {
      {{2.9205599850137701e204, 2.9205599850137701e-04, 1e-16}, {1.0, -8.2804981639560393e-01, 0.0}},
      {{1.00000002, 2.0, 1.0}, {1.0, -1.5944277108031868e+00, 7.4581479956848540e-01}},
      {{1.0, 2.006, 1.0}, {1.0, -1.5409579673499556e+00, 8.9998291505621919e-01}},
  };
  const std::vector<Band> lowpass = {{true, 0, 1000, false, true}, {false, 2000, 5000, true, false}};
  const BandCheck check = check_bands(sections, lowpass, 10000, 40, 1);
  EXPECT_TRUE(check.peak_undecided);
  ASSERT_EQ(check.bands.size(), 2u);
  // A point of the passband found 1.27 dB below a lower bound of the peak
  // misses AP = 1 dB whatever the true peak.
  EXPECT_TRUE(check.bands[0].missed);
  EXPECT_FALSE(check.bands[0].undecided);
  // The stopband's worst point found meets AS, but its search, like the
  // peak's, left bounds it could not bring down to it.
  EXPECT_GE(check.bands[1].attenuation, 40.0);
  EXPECT_TRUE(check.bands[1].undecided);
  EXPECT_TRUE(check.bands[1].missed);
  EXPECT_TRUE(check.undecided());
  EXPECT_FALSE(check.meets());
}

}  // namespace
}  // namespace dsp
