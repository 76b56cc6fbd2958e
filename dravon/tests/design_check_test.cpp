// The check of finished designs: the fine-grid response against a direct
// sum, the band deviations against an independent evaluation of the
// written coefficients, and the two warnings on faulty and sound designs.
#include "dravon/design_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dravon/exchange_design.hpp"
#include "dravon/fine_response.hpp"
#include "dravon/fir2.hpp"
#include "dravon/tests/design_input.hpp"

namespace {

using dravon::DesignInput;
using dravon::testing::make_input;

const double kPi = 4.0 * std::atan(1.0);

// |sum_n h(n) e^(-2 pi i f n)|, one cosine and one sine per term.
double direct_magnitude(const std::vector<double>& h, double f) {
  double re = 0.0;
  double im = 0.0;
  for (size_t n = 0; n < h.size(); ++n) {
    re += h[n] * std::cos(2.0 * kPi * f * static_cast<double>(n));
    im -= h[n] * std::sin(2.0 * kPi * f * static_cast<double>(n));
  }
  return std::hypot(re, im);
}

TEST(FineResponse, MatchesTheDirectSum) {
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (size_t taps : {1u, 3u, 64u, 127u, 128u}) {
    SCOPED_TRACE(::testing::Message() << taps << " taps");
    std::vector<double> h(taps);
    for (double& v : h) v = unit(rng);
    dravon::FinePower power;
    dravon::fine_power(h, power);
    // Every point near both ends and the middle, every 37th elsewhere.
    for (int32_t m = 0; m <= dravon::kFineGridSize / 2; ++m) {
      if (m > 70 && m < 8120 && std::abs(m - 4096) > 70 && m % 37 != 0) continue;
      const double f = static_cast<double>(m) / dravon::kFineGridSize;
      EXPECT_NEAR(std::sqrt(power[static_cast<size_t>(m)]), direct_magnitude(h, f), 1e-12) << "m = " << m;
    }
    EXPECT_NEAR(dravon::magnitude_at(h, 0.123456), direct_magnitude(h, 0.123456), 1e-12);

    // The extremes over ranges of the grid, an empty range among them.
    const std::vector<dravon::FineRange> ranges = {{0, 0}, {100, 900}, {4000, 8192}, {50, 49}};
    std::vector<double> low(ranges.size());
    std::vector<double> high(ranges.size());
    dravon::fine_power_extremes(h, ranges, low, high);
    for (size_t r = 0; r < ranges.size(); ++r) {
      const auto begin = power.begin() + ranges[r].first;
      const auto end = power.begin() + std::max(ranges[r].first, ranges[r].last + 1);
      EXPECT_EQ(low[r],
                begin == end ? std::numeric_limits<double>::infinity() : *std::min_element(begin, end));
      EXPECT_EQ(high[r],
                begin == end ? -std::numeric_limits<double>::infinity() : *std::max_element(begin, end));
    }
  }
}

// D(b) on the grid of 1/16384 and at both edges, from the written
// coefficients through the amplitude of a symmetric filter.
double independent_deviation(const std::vector<double>& h, float start, float stop, float amplitude) {
  std::vector<double> fs = {start, stop};
  for (int32_t m = 0; m <= dravon::kFineGridSize / 2; ++m) {
    const double f = static_cast<double>(m) / dravon::kFineGridSize;
    if (f >= start && f <= stop) fs.push_back(f);
  }
  const double centre = (static_cast<double>(h.size()) - 1.0) / 2.0;
  double d = 0.0;
  for (double f : fs) {
    double a = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
      a += h[n] * std::cos(2.0 * kPi * f * (static_cast<double>(n) - centre));
    d = std::max(d, std::fabs(std::fabs(a) - std::fabs(amplitude)));
  }
  return d;
}

struct CheckCase {
  std::string name;
  DesignInput input;
  bool pass_limit;
  bool misses;
  bool failed = false;  // the exchange stopped short of its level by more than 0.1 dB
};

std::vector<CheckCase> check_cases() {
  return {
      // Sound designs: no warning.
      {"lowpass odd", make_input(31, {0, .2f, .25f, .5f}, {1, 0}, {1, 1}), false, false},
      {"lowpass even", make_input(32, {0, .2f, .25f, .5f}, {1, 0}, {1, 1}), false, false},
      {"bandpass, weighted stopbands", make_input(41, {0, .1f, .15f, .3f, .35f, .5f}, {0, 1, 0}, {10, 1, 10}),
       false, false},
      {"multi-level", make_input(45, {0, .1f, .15f, .25f, .3f, .5f}, {1, .5f, .1f}, {1, 1, 1}), false, false},
      {"N = 3", make_input(3, {0, .1f, .4f, .5f}, {1, 0}, {1, 1}), false, false},
      {"N = 128, five bands",
       make_input(128, {0, .05f, .07f, .15f, .17f, .25f, .27f, .35f, .37f, .5f}, {0, 1, 0, 1, 0},
                  {1, 1, 1, 1, 1}),
       false, false},
      {"transformed", make_input(64, {.02f, .1f, .15f, .3f, .35f, .48f}, {0, 1, 0}, {1, 1, 1}), false, false},
      {"one level everywhere", make_input(21, {0, .2f, .3f, .5f}, {1, 1}, {1, 1}), false, false},
      // The pass limit: 127 taps, amplitudes 1, .5, 0, .25, 1, weights 1, 2, 3, 2, 1.
      {"pass limit, five bands",
       make_input(127, {0, .055f, .08f, .105f, .125f, .14f, .22f, .38f, .44f, .5f}, {1, .5f, 0, .25f, 1},
                  {1, 2, 3, 2, 1}),
       true, true, true},
      {"pass limit, two bands", make_input(54, {.03f, .27f, .32f, .47f}, {0, 1}, {4, 10}), true, true, true},
      // Ill-conditioned: an error far beyond the exchange's delta, though
      // the exchange converged.
      {"ill-conditioned", make_input(101, {.1f, .2f, .25f, .4f}, {1, 0}, {1, 1}), false, true},
      // The deviation stopped growing: far from its level (2e4 in the
      // passband), and within 0.1 dB of it (the design stands).
      {"stopped, wide transition", make_input(128, {0, .1f, .3f, .5f}, {1, 0}, {1, 1}), false, true, true},
      {"stopped at its level", make_input(64, {0, .108231865f, .200813323f, .5f}, {1, 0}, {1, 5.32591105f}),
       false, false},
  };
}

TEST(DesignCheck, DeviationsOfTheWrittenCoefficientsAndWarnings) {
  for (const auto& c : check_cases()) {
    SCOPED_TRACE(c.name);
    const dravon::DesignResult r = dravon::design(c.input);
    ASSERT_TRUE(dravon::has_coefficients(r.status));
    const int32_t n = c.input.length;
    const auto h = dravon::full_response(r.half_response, n);
    const std::vector<double> written =
        dravon::written_coefficients(std::span<const float>(h.data(), static_cast<size_t>(n)));
    // filter.dat keeps 7 significant digits of each coefficient.
    for (int32_t k = 0; k < n; ++k)
      EXPECT_NEAR(written[static_cast<size_t>(k)], h[static_cast<size_t>(k)],
                  5e-7 * std::fabs(h[static_cast<size_t>(k)]));

    const dravon::DesignCheck check = dravon::check_design(c.input, r, written);
    for (int32_t b = 0; b < c.input.bands; ++b) {
      const double expected = independent_deviation(written, c.input.edges[static_cast<size_t>(2 * b)],
                                                    c.input.edges[static_cast<size_t>(2 * b + 1)],
                                                    c.input.amplitudes[static_cast<size_t>(b)]);
      EXPECT_NEAR(check.deviation[static_cast<size_t>(b)], expected, 1e-6 * expected + 1e-12)
          << "band " << b + 1;
    }
    EXPECT_EQ(check.pass_limit, c.pass_limit);
    EXPECT_EQ(check.misses_equiripple, c.misses);
    EXPECT_EQ(check.exchange_failed, c.failed);
    EXPECT_EQ(dravon::exchange_failure_record(c.input, check).empty(), !c.failed);
    for (int32_t b = 0; b < c.input.bands; ++b) {
      EXPECT_EQ(check.level[static_cast<size_t>(b)], r.deviation / c.input.weights[static_cast<size_t>(b)]);
    }
    const auto records = dravon::check_records(c.input, check);
    EXPECT_EQ(records.size(),
              static_cast<size_t>(c.input.bands) + (c.pass_limit ? 1 : 0) + (c.misses ? 1 : 0));
  }
}

// The wording and the number forms of the console lines: D with five
// significant digits, R with two decimals.
TEST(DesignCheck, RecordTexts) {
  const DesignInput input = make_input(31, {0, .2f, .25f, .3f, .35f, .5f}, {1, 0, .5f}, {1, 1, 1});
  dravon::DesignCheck check;
  check.deviation = {1.23456e-3, 1.0e-3, 0.5};
  check.pass_limit = true;
  check.misses_equiripple = true;
  const std::vector<std::string> expected = {
      "    Band 1: deviation 1.2346E-03, ripple .01 dB",  // 20 log10(1.00123456)
      "    Band 2: deviation 1.0000E-03, attenuation 60.00 dB",
      "    Band 3: deviation 5.0000E-01, ripple 6.02 dB",  // 20 log10(2)
      "    Warning: no convergence after 25 iterations; verify the design",
      "    Warning: the design misses its equiripple level; verify it",
  };
  EXPECT_EQ(dravon::check_records(input, check), expected);

  // A failed exchange names the band furthest above its level.
  check.level = {1.0e-3, 1.0e-3, 1.0e-3};
  check.exchange_failed = true;
  EXPECT_EQ(dravon::exchange_failure_record(input, check),
            "    Warning: the exchange did not converge: band 3 deviates 5.0000E-01 where its level is "
            "1.0000E-03 (+53.98 dB)");

  // The same warnings as data, each a sentence, from the check's findings.
  dravon::DesignResult stalled;
  stalled.status = dravon::DesignStatus::kDeviationNotGrown;
  stalled.passes = 7;
  EXPECT_EQ(dravon::exchange_warnings(input, stalled, check),
            (std::vector<std::string>{
                "the exchange's deviation stopped growing at pass 7; verify the design",
                "no convergence after 25 iterations; verify the design",
                "the design misses its equiripple level; verify it",
                "the exchange did not converge: band 3 deviates 5.0000E-01 where its level is 1.0000E-03 "
                "(+53.98 dB)",
            }));
}

}  // namespace
