// The norms behind the round-off noise, the overflow bound and the
// limit-cycle bound, against long sums of impulse responses filtered
// section after section.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "coefgen/impulse_sums.hpp"
#include "coefgen/noise_gain.hpp"
#include "coefgen/roundoff.hpp"

namespace coefgen {
namespace {

// A resonance of pole radius r at angle theta, with numerator b.
Biquad resonance(double r, double theta, std::array<double, 3> b = {1.0, 0.0, 0.0}) {
  return Biquad{b, {-2.0 * r * std::cos(theta), r * r}};
}

// sum h^2 and sum |h| of the impulse response of `path`, n samples.
void long_sums(const std::vector<Biquad>& path, std::size_t n, long double& l2, long double& l1) {
  std::vector<double> h(n, 0.0);
  h[0] = 1.0;
  for (const Biquad& s : path) filter_in_place(s, h);
  l2 = l1 = 0.0L;
  for (const double v : h) {
    l2 += static_cast<long double>(v) * v;
    l1 += std::fabs(static_cast<long double>(v));
  }
}

struct Cascade {
  const char* what;
  std::vector<Biquad> sections;
  std::size_t samples;  // enough for the sums to have converged
};

std::vector<Cascade> cascades() {
  const Biquad notch = resonance(0.97, 1.1, {0.8, -0.8 * 2.0 * std::cos(1.05), 0.8});
  return {
      {"an elliptic-like bandstop of four sections",
       {notch, resonance(0.9, 1.0, {1.0, -2.0 * std::cos(1.2), 1.0}), resonance(0.95, 1.3, {0.5, 0.3, 0.5}),
        resonance(0.99, 1.2, {2.0, -1.0, 0.7})},
       40000},
      {"poles 1e-4 from the circle",
       {resonance(0.9999, 0.7, {0.01, 0.0, -0.01}), resonance(0.9999, 0.7005)},
       600000},
      {"identical sections (coincident poles)",
       {resonance(0.8, 2.0, {1.0, 1.0, 0.0}), resonance(0.8, 2.0, {1.0, 1.0, 0.0})},
       4000},
      {"a first-order section, a delay, a real pole pair",
       {Biquad{{0.3, 0.3, 0.0}, {-0.4, 0.0}}, Biquad{{0.0, 1.0, 0.0}, {0.5, 0.0}},
        Biquad{{1.0, 0.0, 0.0}, {0.1, -0.72}}},
       4000},
  };
}

TEST(Norms, TheClosedFormNoiseGainsAreTheSumsOfSquaresOfTheNoisePaths) {
  for (const Cascade& c : cascades()) {
    SCOPED_TRACE(c.what);
    const NoiseGains g = noise_gains(c.sections);
    ASSERT_TRUE(g.solved);
    ASSERT_EQ(g.l2_squared.size(), c.sections.size());
    for (std::size_t j = 0; j < c.sections.size(); ++j) {
      std::vector<Biquad> path{Biquad{{1.0, 0.0, 0.0}, c.sections[j].a}};
      path.insert(path.end(), c.sections.begin() + static_cast<std::ptrdiff_t>(j) + 1, c.sections.end());
      long double l2 = 0.0L, l1 = 0.0L;
      long_sums(path, c.samples, l2, l1);
      EXPECT_NEAR(g.l2_squared[j] / static_cast<double>(l2), 1.0, 1e-9) << "stage " << j;
    }
  }
}

TEST(Norms, SectionsSideBySideSumExactlyWhatOneAfterAnotherSums) {
  for (const Cascade& c : cascades()) {
    SCOPED_TRACE(c.what);
    // 4099 samples: blocks and groups of four end mid-way.
    constexpr std::size_t kSamples = 4099;
    ChainSums chained(c.sections);
    chained.run(1000);
    chained.finish(kSamples);
    std::vector<Biquad> feedback;
    for (const Biquad& s : c.sections) feedback.push_back(Biquad{{1.0, 0.0, 0.0}, s.a});
    ChainSums alone(feedback, false);
    alone.finish(kSamples);
    for (std::size_t k = 0; k < c.sections.size(); ++k) {
      EXPECT_EQ(chained.samples(k), kSamples);
      std::vector<double> h(kSamples, 0.0), f(kSamples, 0.0);
      h[0] = f[0] = 1.0;
      for (std::size_t i = 0; i <= k; ++i) filter_in_place(c.sections[i], h);
      filter_in_place(feedback[k], f);
      double sh = 0.0, sf = 0.0;
      for (std::size_t n = 0; n < kSamples; ++n) {
        sh += std::fabs(h[n]);
        sf += std::fabs(f[n]);
      }
      EXPECT_EQ(chained.abs_sum(k), sh) << "section " << k;
      EXPECT_EQ(alone.abs_sum(k), sf) << "section " << k;
    }
  }
}

TEST(Norms, FeedbackL1NormsAreUpperBoundsWithinTheirAccuracy) {
  // 1/A of: poles 2e-5 from the circle, a double real pole (no modes: the
  // sections' own decay bounds the tail), a pole near -1, a first-order
  // section, and a pole on the circle (unbounded).
  const std::vector<Biquad> sections = {resonance(1.0 - 2e-5, 0.3), Biquad{{1.0, 0.0, 0.0}, {-1.8, 0.81}},
                                        Biquad{{1.0, 0.0, 0.0}, {1.99, 0.9901}},
                                        Biquad{{1.0, 0.0, 0.0}, {-0.5, 0.0}},
                                        Biquad{{1.0, 0.0, 0.0}, {-1.0, 0.0}}};
  const std::vector<std::size_t> samples = {3000000, 4000, 20000, 200, 0};
  const std::vector<PathNorms> norms = feedback_norms(sections);
  ASSERT_EQ(norms.size(), sections.size());
  for (std::size_t k = 0; k < sections.size(); ++k) {
    SCOPED_TRACE(k);
    if (samples[k] == 0) {
      EXPECT_FALSE(norms[k].bounded);
      continue;
    }
    ASSERT_TRUE(norms[k].bounded && norms[k].accurate);
    long double l2 = 0.0L, l1 = 0.0L;
    long_sums({Biquad{{1.0, 0.0, 0.0}, sections[k].a}}, samples[k], l2, l1);
    EXPECT_GE(norms[k].l1, static_cast<double>(l1) * (1.0 - 1e-12));
    EXPECT_LE(norms[k].l1, static_cast<double>(l1) * (1.0 + kNormAccuracy));
  }
}

}  // namespace
}  // namespace coefgen

namespace coefgen {
namespace {

// 1 to 6 sections (groups of four and what is left), signals shorter and
// longer than a group: the cascade run side by side is the cascade run
// section after section, bit for bit, in double and in the q31 words.
TEST(SideBySide, ACascadeInPlaceIsItsSectionsOneAfterAnother) {
  const std::vector<Biquad> all = {
      resonance(0.95, 0.4, {0.2, 0.1, 0.2}),  resonance(0.99, 1.0, {1.0, -1.0, 1.0}),
      Biquad{{0.5, 0.5, 0.0}, {-0.3, 0.0}},   resonance(0.9, 2.5, {1.0, 2.0, 1.0}),
      resonance(0.97, 1.7, {0.3, 0.0, -0.3}), resonance(0.8, 0.1, {1.0, 0.0, 0.0})};
  for (std::size_t count = 1; count <= all.size(); ++count) {
    const std::vector<Biquad> sections(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
    Program q31{Arithmetic{Structure::DirectFormI, 32, 30, 30, 64, Overflow::Wrap, Rounding::Truncate,
                           Overflow::Wrap},
                {},
                {}};
    for (const Biquad& s : sections) {
      q31.sections.push_back({std::llround(std::ldexp(s.b[0], 30)), std::llround(std::ldexp(s.b[1], 30)),
                              std::llround(std::ldexp(s.b[2], 30)), std::llround(std::ldexp(s.a[0], 30)),
                              std::llround(std::ldexp(s.a[1], 30))});
    }
    for (const std::size_t length : {0, 1, 2, 5, 300}) {
      SCOPED_TRACE(std::to_string(count) + " sections, " + std::to_string(length) + " samples");
      std::vector<double> x(length);
      std::vector<int64_t> words(length);
      for (std::size_t n = 0; n < length; ++n) {
        x[n] = std::sin(0.37 * static_cast<double>(n * n)) * 0.5;
        words[n] = std::llround(std::ldexp(x[n], 31));
      }
      std::vector<double> one_by_one = x;
      for (const Biquad& s : sections) filter_in_place(s, one_by_one);
      filter_cascade_in_place(sections, x);
      EXPECT_EQ(x, one_by_one);
      // The words section after section: a program of one section each.
      std::vector<int64_t> expected = words;
      int64_t saturated = 0;
      for (const auto& w : q31.sections) {
        const Simulated one = simulate(Program{q31.arithmetic, {w}, {}}, expected);
        expected = one.y;
        saturated += one.saturated;
      }
      const Simulated all_at_once = simulate(q31, words);
      EXPECT_EQ(all_at_once.y, expected);
      EXPECT_EQ(all_at_once.saturated, saturated);
      // 24-bit words: an accumulator of 60 bits runs in 64-bit words, one of
      // 100 in 128; no sum comes near either width, so both give the same.
      for (const Structure structure : {Structure::DirectFormI, Structure::TransposedDirectFormII}) {
        Program narrow{
            Arithmetic{structure, 24, 21, 21, 60, Overflow::Saturate, Rounding::Nearest, Overflow::Saturate},
            {},
            {}};
        for (const auto& w : q31.sections)
          narrow.sections.push_back({w[0] >> 9, w[1] >> 9, w[2] >> 9, w[3] >> 9, w[4] >> 9});
        Program wide = narrow;
        wide.arithmetic.accumulator_bits = 100;
        std::vector<int64_t> short_words(length);
        for (std::size_t n = 0; n < length; ++n) short_words[n] = words[n] >> 8;
        const Simulated a = simulate(narrow, short_words), b = simulate(wide, short_words);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.saturated, b.saturated);
      }
    }
  }
}

}  // namespace
}  // namespace coefgen
