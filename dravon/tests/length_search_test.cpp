// --length auto: the weights from the targets, and the length found is the
// smallest that meets them. Judged here by an evaluation of its own: the
// response summed directly in long double on a grid of its own, not the
// fine transform of the design check.
#include "dravon/length_search.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "dravon/tests/design_input.hpp"

namespace dravon {
namespace {

struct Band {
  float lo, hi, amplitude;
  BandTarget target;
};

DesignInput layout(const std::vector<Band>& bands) {
  DesignInput input;
  input.bands = static_cast<int32_t>(bands.size());
  for (std::size_t b = 0; b < bands.size(); ++b) {
    input.edges[2 * b] = bands[b].lo;
    input.edges[2 * b + 1] = bands[b].hi;
    input.amplitudes[b] = bands[b].amplitude;
  }
  return input;
}

// Whether the coefficients of a design meet every band's target, the
// response evaluated at 20001 points across each band, edges included.
bool meets_independently(const DesignResult& result, int32_t n, const std::vector<Band>& bands) {
  const auto h = full_response(result.half_response, n);
  const long double pi = 3.141592653589793238462643383279502884L;
  for (const Band& band : bands) {
    long double worst = 0;
    constexpr int kPoints = 20001;
    for (int i = 0; i < kPoints; ++i) {
      const long double f = band.lo + (static_cast<long double>(band.hi) - band.lo) * i / (kPoints - 1);
      // e^(-2 pi i f k) by rotation, one step per coefficient.
      const long double c = std::cos(2 * pi * f), s = -std::sin(2 * pi * f);
      long double zr = 1, zi = 0, re = 0, im = 0;
      for (int32_t k = 0; k < n; ++k) {
        re += h[static_cast<std::size_t>(k)] * zr;
        im += h[static_cast<std::size_t>(k)] * zi;
        const long double next = zr * c - zi * s;
        zi = zr * s + zi * c;
        zr = next;
      }
      worst = std::max(worst, std::fabs(std::sqrt(re * re + im * im) - std::fabs(band.amplitude)));
    }
    const double d = static_cast<double>(worst);
    if (band.target.kind == TargetKind::Ripple) {
      if (20 * std::log10((band.amplitude + d) / band.amplitude) > band.target.db) return false;
    } else if (-20 * std::log10(d) < band.target.db) {
      return false;
    }
  }
  return true;
}

TEST(TargetWeights, InverselyToTheAllowedDeviations) {
  const std::vector<float> amplitudes = {1.0f, 0.0f, 0.5f};
  const std::vector<BandTarget> targets = {
      {TargetKind::Ripple, 0.1}, {TargetKind::Attenuation, 60}, {TargetKind::Ripple, 1}};
  // 0.1 dB on 1: 0.011579; 60 dB: 0.001; 1 dB on 0.5: 0.061009 (the largest).
  EXPECT_NEAR(allowed_deviation(1.0f, targets[0]), 0.0115794, 1e-7);
  EXPECT_DOUBLE_EQ(allowed_deviation(0.0f, targets[1]), 0.001);
  EXPECT_NEAR(allowed_deviation(0.5f, targets[2]), 0.0610092, 1e-7);
  const auto w = target_weights(amplitudes, targets);
  EXPECT_EQ(w[2], 1.0f);
  EXPECT_NEAR(w[0], 0.0610092 / 0.0115794, 1e-4);
  EXPECT_NEAR(w[1], 61.0092, 1e-3);
}

// For each layout the length found meets every target and the length one
// shorter, designed with the same weights, misses one; the table finds odd
// and even lengths.
TEST(SmallestLength, MeetsTheTargetsAndOneShorterMisses) {
  const std::vector<std::vector<Band>> cases = {
      {{0.0f, 0.2f, 1.0f, {TargetKind::Ripple, 0.1}}, {0.25f, 0.5f, 0.0f, {TargetKind::Attenuation, 60}}},
      {{0.0f, 0.2f, 1.0f, {TargetKind::Ripple, 1}}, {0.3f, 0.5f, 0.0f, {TargetKind::Attenuation, 40}}},
      {{0.0f, 0.15f, 0.0f, {TargetKind::Attenuation, 50}},
       {0.2f, 0.3f, 1.0f, {TargetKind::Ripple, 0.5}},
       {0.35f, 0.5f, 0.0f, {TargetKind::Attenuation, 50}}},
      {{0.0f, 0.1f, 1.0f, {TargetKind::Ripple, 0.2}},
       {0.15f, 0.25f, 0.0f, {TargetKind::Attenuation, 45}},
       {0.3f, 0.5f, 0.5f, {TargetKind::Ripple, 0.5}}},
      {{0.0f, 0.3f, 0.0f, {TargetKind::Attenuation, 40}}, {0.35f, 0.5f, 1.0f, {TargetKind::Ripple, 0.5}}},
      {{0.0f, 0.1f, 0.0f, {TargetKind::Attenuation, 30}},
       {0.15f, 0.2f, 1.0f, {TargetKind::Ripple, 1}},
       {0.25f, 0.3f, 0.0f, {TargetKind::Attenuation, 30}},
       {0.35f, 0.4f, 1.0f, {TargetKind::Ripple, 1}},
       {0.45f, 0.5f, 0.0f, {TargetKind::Attenuation, 30}}},
  };
  std::set<int32_t> parities;
  for (const auto& bands : cases) {
    std::vector<BandTarget> targets;
    for (const Band& b : bands) targets.push_back(b.target);
    const auto sized = smallest_length(layout(bands), targets);
    ASSERT_TRUE(sized.has_value());
    const int32_t n = sized->input.length;
    SCOPED_TRACE("found N = " + std::to_string(n));
    parities.insert(n % 2);
    EXPECT_TRUE(meets_targets(sized->input, targets, sized->check));
    EXPECT_TRUE(meets_independently(sized->result, n, bands));
    DesignInput shorter = sized->input;
    shorter.length = n - 1;
    const DesignResult result = design(shorter);
    if (has_coefficients(result.status)) {
      EXPECT_FALSE(meets_independently(result, n - 1, bands));
    }
  }
  EXPECT_EQ(parities.size(), 2u) << "the table should find odd and even lengths";
}

// The lengths from 3 to 128 designed and checked one by one, without
// passing any over: what the search must find, however it gets there.
std::optional<int32_t> smallest_by_trying_all(const DesignInput& base,
                                              const std::vector<BandTarget>& targets) {
  DesignInput input = base;
  input.weights = target_weights(std::span<const float>(base.amplitudes.data(), targets.size()), targets);
  for (int32_t n = kMinCoefficients; n <= kMaxCoefficients; ++n) {
    input.length = n;
    const DesignResult result = design(input);
    if (!has_coefficients(result.status)) continue;
    const auto h = full_response(result.half_response, n);
    const auto check = check_design(
        input, result, written_coefficients(std::span<const float>(h.data(), static_cast<std::size_t>(n))));
    if (meets_targets(input, targets, check)) return n;
  }
  return std::nullopt;
}

// The search passes lengths over on proofs (an exchange whose deviation
// went past what the targets allow, a miss seen near the extremals) and
// starts from an estimate; none of it may change the length found. Tight
// targets put the found length where the designs one or two shorter miss
// by little, and where the estimate is off both ways.
TEST(SmallestLength, FindsWhatTryingEveryLengthFinds) {
  const std::vector<std::vector<Band>> cases = {
      {{0.0f, 0.2f, 1.0f, {TargetKind::Ripple, 0.1}}, {0.25f, 0.5f, 0.0f, {TargetKind::Attenuation, 60}}},
      {{0.0f, 0.1f, 1.0f, {TargetKind::Ripple, 0.05}}, {0.13f, 0.5f, 0.0f, {TargetKind::Attenuation, 70}}},
      {{0.0f, 0.3f, 0.0f, {TargetKind::Attenuation, 55}}, {0.33f, 0.5f, 2.0f, {TargetKind::Ripple, 0.3}}},
      {{0.0f, 0.05f, 1.0f, {TargetKind::Ripple, 3}}, {0.3f, 0.5f, 0.0f, {TargetKind::Attenuation, 20}}},
      {{0.0f, 0.1f, 0.0f, {TargetKind::Attenuation, 40}},
       {0.14f, 0.26f, 1.0f, {TargetKind::Ripple, 0.2}},
       {0.3f, 0.5f, 0.0f, {TargetKind::Attenuation, 65}}},
      {{0.0f, 0.15f, 1.0f, {TargetKind::Ripple, 0.5}},
       {0.2f, 0.3f, 0.0f, {TargetKind::Attenuation, 50}},
       {0.35f, 0.5f, 1.0f, {TargetKind::Ripple, 0.5}}},
      {{0.0f, 0.05f, 0.0f, {TargetKind::Attenuation, 60}},
       {0.08f, 0.2f, 0.0f, {TargetKind::Attenuation, 30}},
       {0.24f, 0.3f, 1.0f, {TargetKind::Ripple, 1}},
       {0.33f, 0.5f, 0.0f, {TargetKind::Attenuation, 45}}},
      {{0.0f, 0.08f, 0.0f, {TargetKind::Attenuation, 50}},
       {0.12f, 0.18f, 0.0f, {TargetKind::Attenuation, 30}},
       {0.22f, 0.28f, 0.5f, {TargetKind::Ripple, 0.5}},
       {0.32f, 0.4f, 0.0f, {TargetKind::Attenuation, 30}},
       {0.44f, 0.5f, 0.0f, {TargetKind::Attenuation, 50}}},
      {{0.0f, 0.2f, 1.0f, {TargetKind::Ripple, 1}}, {0.201f, 0.5f, 0.0f, {TargetKind::Attenuation, 80}}},
  };
  std::set<int32_t> parities;
  for (const auto& bands : cases) {
    std::vector<BandTarget> targets;
    for (const Band& b : bands) targets.push_back(b.target);
    const DesignInput input = layout(bands);
    const std::optional<int32_t> expected = smallest_by_trying_all(input, targets);
    SCOPED_TRACE(std::to_string(bands.size()) + " bands, trying all finds " +
                 (expected ? std::to_string(*expected) : "none"));
    const auto sized = smallest_length(input, targets);
    ASSERT_EQ(sized.has_value(), expected.has_value());
    if (!expected) continue;
    EXPECT_EQ(sized->input.length, *expected);
    parities.insert(*expected % 2);
  }
  EXPECT_EQ(parities.size(), 2u) << "the table should find odd and even lengths";
}

TEST(SmallestLength, NothingWhenNoLengthUpTo128Meets) {
  const std::vector<Band> bands = {{0.0f, 0.2f, 1.0f, {TargetKind::Ripple, 0.01}},
                                   {0.201f, 0.5f, 0.0f, {TargetKind::Attenuation, 70}}};
  std::vector<BandTarget> targets;
  for (const Band& b : bands) targets.push_back(b.target);
  EXPECT_FALSE(smallest_length(layout(bands), targets).has_value());
}

}  // namespace
}  // namespace dravon
