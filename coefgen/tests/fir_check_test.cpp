// The FIR band check: each band's worst point against dense references
// (a 200,001-point evaluation refined by a bounded search, numpy and
// scipy, once), verdicts that a grid alone gets wrong, and --min-bits'
// quick verdicts against the full check.
#include "coefgen/fir_check.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace coefgen {
namespace {

constexpr double kPi = std::numbers::pi;

// A Hamming-windowed sinc lowpass, cutoff fc (linear phase, even symmetry).
std::vector<double> hamming_lowpass(int n_taps, double fc) {
  std::vector<double> h;
  const double c = (n_taps - 1) / 2.0;
  for (int n = 0; n < n_taps; ++n) {
    const double x = 2.0 * fc * (n - c);
    const double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
    h.push_back(2.0 * fc * sinc * (0.54 - 0.46 * std::cos(2.0 * kPi * n / (n_taps - 1))));
  }
  return h;
}

// A truncated one-pole impulse response: no symmetry, so the centred
// response is complex.
std::vector<double> one_pole() {
  std::vector<double> h;
  for (int n = 0; n < 40; ++n) h.push_back(0.2 * std::pow(0.8, n));
  return h;
}

// A Hann-windowed differentiator of 41 taps (odd symmetry): |H| near omega.
std::vector<double> differentiator() {
  std::vector<double> h;
  for (int n = 0; n < 41; ++n) {
    const int k = n - 20;
    const double ideal = k == 0 ? 0.0 : (k % 2 == 0 ? 1.0 : -1.0) / k;
    h.push_back(ideal * (0.5 - 0.5 * std::cos(2.0 * kPi * (n + 1) / 42.0)));
  }
  return h;
}

std::vector<double> rounded(std::vector<double> h, int bits) {
  for (double& v : h) v = std::round(std::ldexp(v, bits)) / std::ldexp(1.0, bits);
  return h;
}

dsp::FirBand band(double lo, double hi, double a_lo, double a_hi) {
  dsp::FirBand b;
  b.lo = lo, b.hi = hi, b.amp_lo = a_lo, b.amp_hi = a_hi;
  return b;
}

dsp::FirBand with_target(dsp::FirBand b, double db) {
  b.target =
      b.amp_lo == 0.0 && b.amp_hi == 0.0 ? dsp::FirBand::Target::Attenuation : dsp::FirBand::Target::Ripple;
  b.target_db = db;
  return b;
}

const dsp::FirBand kPass = band(0.0, 0.17, 1.0, 1.0), kStop = band(0.25, 0.5, 0.0, 0.0);
const dsp::FirBand kSloped = band(0.02, 0.4, 2.0 * kPi * 0.02, 2.0 * kPi * 0.4);

TEST(FirCheck, EachBandsWorstPointIsTheResponses) {
  struct Case {
    const char* what;
    std::vector<double> taps;
    dsp::FirBand band;
    double worst_db, at;  // the reference
  };
  const std::vector<double> lowpass = hamming_lowpass(61, 0.2);
  const std::vector<Case> cases = {
      {"lowpass, passband", lowpass, kPass, 0.015498507, 0.166666669},
      {"lowpass, stopband", lowpass, kStop, 58.367327664, 0.266666667},
      {"lowpass 8 bits, passband", rounded(lowpass, 8), kPass, 0.144454808, 0.118259835},
      {"lowpass 8 bits, stopband", rounded(lowpass, 8), kStop, 34.723849052, 0.292827385},
      {"lowpass 12 bits, passband", rounded(lowpass, 12), kPass, 0.026342641, 0.150537229},
      {"lowpass 12 bits, stopband", rounded(lowpass, 12), kStop, 55.787690110, 0.448397960},
      {"one pole, passband edge", one_pole(), band(0.0, 0.05, 1.0, 1.0), 3.037303277, 0.05},
      {"one pole, stopband edge", one_pole(), band(0.3, 0.5, 0.0, 0.0), 17.273368165, 0.3},
      {"one pole 8 bits, stopband", rounded(one_pole(), 8), band(0.3, 0.5, 0.0, 0.0), 17.691106379, 0.3},
      {"differentiator, sloped band", differentiator(), kSloped, 0.013860943, 0.4},
      {"differentiator 8 bits", rounded(differentiator(), 8), kSloped, 1.075646011, 0.02},
      {"differentiator 12 bits", rounded(differentiator(), 12), kSloped, 0.021289783, 0.031461310},
      // The amplitude wanted is 0 at 0, where (A + D) / A tends to its worst.
      {"differentiator 8 bits, from 0", rounded(differentiator(), 8), band(0.0, 0.4, 0.0, 2.0 * kPi * 0.4),
       1.883743093, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FirCheck check = check_fir_bands(c.taps, dsp::FirSpec{1.0, {c.band}});
    ASSERT_EQ(check.bands.size(), 1u);
    const FirBandResult& r = check.bands[0];
    EXPECT_NEAR(r.worst_db, c.worst_db, 2e-6);
    EXPECT_NEAR(r.at, c.at, 1e-5);
    // The bound lies beyond the truth (a larger ripple, a smaller
    // attenuation), and within a millionth of a dB of it.
    const double beyond = r.stopband ? c.worst_db - r.bound_db : r.bound_db - c.worst_db;
    EXPECT_GE(beyond, -2e-6);
    EXPECT_LE(beyond, 4e-6);
  }
}

// Bands whose worst point lies between the points of a grid of 2 or even
// 16 points per tap: the grid's figures meet the target within its 0.01 dB,
// the filter misses it by more; and the same bands with targets the filter
// meets within the tolerance.
TEST(FirCheck, AMissBetweenGridPointsFailsAndTheToleranceHolds) {
  struct Case {
    const char* what;
    int bits;
    dsp::FirBand band;
    bool meets;
  };
  const std::vector<Case> cases = {
      // 47.2857 dB; a 1024-point grid finds 47.3015.
      {"10 bits, stopband missed by 0.019 dB", 10, with_target(kStop, 47.305), false},
      {"10 bits, stopband within 0.0043 dB", 10, with_target(kStop, 47.29), true},
      // 55.7877 dB; a 128-point grid finds 56.7691.
      {"12 bits, stopband missed by 0.21 dB", 12, with_target(kStop, 56.0), false},
      // 0.144455 dB; a 128-point grid finds 0.1431.
      {"8 bits, ripple missed by 0.0105 dB", 8, with_target(kPass, 0.134), false},
      {"8 bits, ripple within 0.0095 dB", 8, with_target(kPass, 0.135), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FirCheck check =
        check_fir_bands(rounded(hamming_lowpass(61, 0.2), c.bits), dsp::FirSpec{1.0, {c.band}});
    EXPECT_EQ(check.meets, c.meets);
    EXPECT_EQ(check.bands.at(0).meets, c.meets);
  }
}

// --min-bits' verdicts (a grid point that misses, the unquantized bands'
// room for the error's response, else the full check) are the full
// check's at every word length, for a short filter and a long one.
TEST(FirCheck, QuickVerdictsAreTheFullChecks) {
  struct Case {
    const char* what;
    std::vector<double> taps;
    dsp::FirSpec spec;
  };
  const std::vector<Case> cases = {
      {"61 taps", hamming_lowpass(61, 0.2), {1.0, {with_target(kPass, 0.03), with_target(kStop, 55.0)}}},
      {"2001 taps",
       hamming_lowpass(2001, 0.2),
       {1.0, {with_target(band(0.0, 0.198, 1.0, 1.0), 0.02), with_target(band(0.202, 0.5, 0.0, 0.0), 52.0)}}},
      {"differentiator", differentiator(), {1.0, {with_target(kSloped, 0.05)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FirVerdicts verdicts(c.taps, c.spec);
    int passing = 0;
    for (int bits = 4; bits <= 30; ++bits) {
      SCOPED_TRACE(bits);
      const std::vector<double> q = rounded(c.taps, bits);
      const FirCheck full = check_fir_bands(q, c.spec);
      EXPECT_EQ(verdicts.meets(q), full.meets);
      passing += full.meets;
    }
    // The sweep crosses from failing to meeting.
    EXPECT_GT(passing, 0);
    EXPECT_LT(passing, 27);
  }
  // Changes whose miss no grid point shows: taps scaled up, whose error
  // E = 0.0018 H is largest at the passband's worst point itself (0.0311 dB
  // against 0.02 dB and its tolerance), and the stopband missed between
  // grid points.
  const std::vector<double> h = hamming_lowpass(61, 0.2);
  std::vector<double> scaled = h;
  for (double& v : scaled) v *= 1.0018;
  const FirVerdicts ripple(h, {1.0, {with_target(kPass, 0.02)}});
  EXPECT_FALSE(ripple.meets(scaled));
  EXPECT_TRUE(ripple.meets(h));
  const FirVerdicts attenuation(h, {1.0, {with_target(kStop, 47.305)}});
  EXPECT_FALSE(attenuation.meets(rounded(h, 10)));
}

// A 10,001-tap filter's word length by bisection, each length judged as
// --min-bits judges it (0.05 s here; golden-section refinement of every
// peak took half a minute).
TEST(FirCheck, TheWordLengthOfALongFilterTakesLittleTime) {
  const std::vector<double> h = hamming_lowpass(10001, 0.2);
  const dsp::FirSpec spec{
      1.0, {with_target(band(0.0, 0.1997, 1.0, 1.0), 0.02), with_target(band(0.2003, 0.5, 0.0, 0.0), 50.0)}};
  const auto start = std::chrono::steady_clock::now();
  const FirVerdicts verdicts(h, spec);
  int lo = 3, hi = 32;  // lo fails, hi meets
  ASSERT_TRUE(verdicts.meets(rounded(h, hi)));
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (verdicts.meets(rounded(h, mid)) ? hi : lo) = mid;
  }
  const FirCheck found = check_fir_bands(rounded(h, hi), spec);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 5.0);
  EXPECT_TRUE(found.meets);
  EXPECT_FALSE(check_fir_bands(rounded(h, hi - 1), spec).meets);
}

}  // namespace
}  // namespace coefgen
