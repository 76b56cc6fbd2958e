// Dense grid, desired values, weights and the initial extremals.
#include <cmath>

#include "dravon/fir2_work.hpp"

namespace dravon::detail {
namespace {

bool edges_acceptable(int32_t bands, const std::array<float, 2 * kMaxBands>& edges) {
  for (int32_t b = 0; b < bands; ++b) {
    const float start = edges[static_cast<size_t>(2 * b)];
    const float stop = edges[static_cast<size_t>(2 * b + 1)];
    if (!std::isfinite(start) || !std::isfinite(stop)) return false;
    if (start < 0.0f || stop > 0.5f || start > stop) return false;
    if (b > 0 && !(start > edges[static_cast<size_t>(2 * b - 1)])) return false;
  }
  return true;
}

bool values_acceptable(const DesignInput& input) {
  for (int32_t b = 0; b < input.bands; ++b) {
    const float a = input.amplitudes[static_cast<size_t>(b)];
    const float w = input.weights[static_cast<size_t>(b)];
    if (!std::isfinite(a) || !std::isfinite(w) || w == 0.0f) return false;
  }
  return true;
}

}  // namespace

std::optional<DesignStatus> set_up_grid(const DesignInput& input, Work& wk) {
  if (input.length < kMinCoefficients || input.length > kMaxCoefficients) return DesignStatus::kBadLength;
  if (input.bands < 1 || input.bands > kMaxBands) return DesignStatus::kBadBandCount;
  if (input.density < 1 || input.density > kGridCapacity) return DesignStatus::kBadDensity;
  if (!edges_acceptable(input.bands, input.edges)) return DesignStatus::kBadBandEdges;
  if (!values_acceptable(input)) return DesignStatus::kBadBandValues;

  wk.length = input.length;
  wk.r = input.length % 2 == 0 ? input.length / 2 : (input.length + 1) / 2;
  const bool odd = input.length % 2 == 1;
  const float delta = 0.5f / static_cast<float>(input.density * wk.r);

  Grid& g = wk.grid;
  // j is the 1-based index of the current grid point; storage index j-1.
  int32_t j = 1;
  g.freq[0] = input.edges[0];
  for (int32_t b = 0; b < input.bands; ++b) {
    const float stop = input.edges[static_cast<size_t>(2 * b + 1)];
    const float amp = input.amplitudes[static_cast<size_t>(b)];
    const float wt = input.weights[static_cast<size_t>(b)];
    if (b > 0) g.freq[static_cast<size_t>(j - 1)] = input.edges[static_cast<size_t>(2 * b)];
    for (;;) {
      g.desired[static_cast<size_t>(j - 1)] = amp;
      g.weight[static_cast<size_t>(j - 1)] = wt;
      if (j + 1 > kGridCapacity) return DesignStatus::kGridOverflow;
      g.freq[static_cast<size_t>(j)] = g.freq[static_cast<size_t>(j - 1)] + delta;
      ++j;
      if (g.freq[static_cast<size_t>(j - 1)] > stop) break;
    }
    // The last point not beyond the stop edge becomes the stop edge itself;
    // the point beyond it is dropped (overwritten by the next band's start).
    g.freq[static_cast<size_t>(j - 2)] = stop;
    g.desired[static_cast<size_t>(j - 2)] = amp;
    g.weight[static_cast<size_t>(j - 2)] = wt;
  }
  int32_t n = j - 1;

  if (!odd) {
    // Even N: A(f) = cos(pi f) P(f), so P is fitted to d/cos and the weight
    // takes the cosine. The point next to 0.5 would make the cosine vanish.
    if (g.freq[static_cast<size_t>(n - 1)] > 0.5f - delta) --n;
    const double pi = wk.pi2 / 2.0;
    for (int32_t i = 0; i < n; ++i) {
      const float c = static_cast<float>(std::cos(pi * static_cast<double>(g.freq[static_cast<size_t>(i)])));
      g.desired[static_cast<size_t>(i)] = g.desired[static_cast<size_t>(i)] / c;
      g.weight[static_cast<size_t>(i)] = g.weight[static_cast<size_t>(i)] * c;
      if (!std::isfinite(g.desired[static_cast<size_t>(i)]) ||
          !std::isfinite(g.weight[static_cast<size_t>(i)]))
        return DesignStatus::kOverflow;
    }
  }
  g.size = n;

  if (n < wk.r + 1) return DesignStatus::kGridTooShort;
  // The grid rises strictly, so its abscissae must fall strictly; two equal
  // ones (frequencies within rounding of each other near 0) would divide by
  // zero in the interpolation.
  for (int32_t i = 0; i < n; ++i) {
    const auto at = static_cast<size_t>(i);
    wk.abscissa[at] = std::cos(wk.pi2 * static_cast<double>(g.freq[at]));
    if (i > 0 && !(wk.abscissa[at] < wk.abscissa[at - 1])) return DesignStatus::kCoincidentAbscissae;
  }
  return std::nullopt;
}

void initial_extremals(Work& wk) {
  // The step is the single-precision quotient truncated first, then
  // multiplied: the first r extremals are equally spaced by whole points.
  const float quotient = static_cast<float>(wk.n() - 1) / static_cast<float>(wk.r);
  const auto step = static_cast<int32_t>(quotient);
  for (int32_t j = 1; j <= wk.r; ++j) wk.e(j) = (j - 1) * step + 1;
  wk.e(wk.r + 1) = wk.n();
}

}  // namespace dravon::detail
