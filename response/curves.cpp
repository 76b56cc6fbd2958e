#include "response/curves.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace response {
namespace {

// 180/pi as the single-precision constant the phase is scaled by.
constexpr float kDegreesPerRadian = 57.2957802f;
// Stand-in for an exactly zero real part, and the clamp of the ratio
// (atan(20000) is 89.99714 degrees).
constexpr float kZeroRealPart = 1e-12f;
constexpr double kRatioLimit = 20000.0;

}  // namespace

float max(std::span<const float> a, int32_t n) {
  float amax = a[0];
  const int32_t count = std::min<int32_t>(n, static_cast<int32_t>(a.size()));
  for (int32_t j = 1; j < count; ++j) {
    if (a[j] > amax) amax = a[j];
  }
  return amax;
}

void squared_magnitude(std::span<const float> re, std::span<const float> im, std::span<float> p) {
  for (size_t i = 0; i < p.size(); ++i) {
    p[i] = static_cast<float>(double{im[i]} * im[i] + double{re[i]} * re[i]);
  }
}

void linear_curve(std::span<float> p, float pmax) {
  // All coefficients zero: 0/0 would follow; the response is flat zero.
  if (!(pmax > 0.0f)) {
    for (float& v : p) v = 0.0f;
    return;
  }
  // A squared magnitude that overflowed: its bins are the peak, the rest
  // is negligible beside it (inf/inf must not become NaN).
  if (std::isinf(pmax)) {
    for (float& v : p) v = std::isinf(v) ? 1.0f : 0.0f;
    return;
  }
  for (float& v : p) v = static_cast<float>(double{v} / pmax);
}

void level_curve(std::span<float> lin) {
  for (float& v : lin) {
    if (v < kLevelFloor) v = kLevelFloor;
    // The logarithm is a single-precision function: its result is rounded
    // before the product.
    const float log = static_cast<float>(std::log10(double{v}));
    v = static_cast<float>(10.0 * log);
  }
}

float phase_degrees(float re, float im) {
  const float d = re == 0.0f ? kZeroRealPart : re;
  // The ratio is clamped in double, before it is rounded, so a huge
  // quotient never has to pass through single precision.
  double r = double{im} / d;
  if (r > kRatioLimit) r = kRatioLimit;
  if (r < -kRatioLimit) r = -kRatioLimit;
  const float ratio = static_cast<float>(r);
  // The arc tangent is a single-precision function: its result is rounded
  // before it is turned into degrees.
  const auto degrees = [](float x) {
    const float angle = static_cast<float>(std::atan(double{x}));
    return static_cast<float>(double{angle} * kDegreesPerRadian);
  };
  if (ratio > 0.0f) return degrees(ratio);
  // R <= 0, a zero ratio included: the negated angle of |R|, so zero
  // comes out as -0.
  return -degrees(std::fabs(ratio));
}

void phase_curve(std::span<const float> re, std::span<const float> im, std::span<float> phase) {
  for (size_t i = 0; i < phase.size(); ++i) phase[i] = phase_degrees(re[i], im[i]);
}

}  // namespace response
