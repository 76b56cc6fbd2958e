#include "dravon/length_search.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "dravon/fine_response.hpp"

namespace dravon {
namespace {

// The largest exchange deviation delta with which a length can still meet
// every target, or infinity where no bound is proven.
//
// The weights make every band's allowed deviation one weighted level L
// (the largest allowed deviation). A design that meets its targets has a
// weighted error of at most L at the check's points; between them the
// error of at most 128 taps moves by far less than a tenth (the check's
// step is 1/16384, and an error rippling at the fastest rate the length
// allows loses under 1e-4 of its peak there). So on the exchange's grid it
// stays within 1.1 L, plus what storing the grid's desired values and
// weights in single precision shifts: a few units in 2^-24 of |A| w per
// band, 2^-20 of the largest |A| w covering them. delta of any pass is at
// most the weighted error some grid point of every filter of the length
// has (see design_within): above the bound, the length misses.
//
// The check measures the magnitude |H| and the exchange the signed
// amplitude; the two agree on a band of amplitude zero, and on a band of
// amplitude A whose allowed deviation is below |A| once the response has
// the sign of A there (which it keeps across the band where it meets the
// target). With one such band, a design meeting every target negated if
// need be meets them with its signed amplitude too. With several bands of
// amplitude above zero one of them could be met upside down, so the bound
// is not used.
double deviation_bound(const DesignInput& input, std::span<const BandTarget> targets,
                       std::span<const double> allowed) {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  int32_t passbands = 0;
  double level = 0.0;
  double largest_weighted_amplitude = 0.0;
  for (std::size_t b = 0; b < targets.size(); ++b) {
    const double amplitude = std::fabs(static_cast<double>(input.amplitudes[b]));
    if (amplitude != 0.0) {
      ++passbands;
      if (!(allowed[b] < amplitude)) return kNone;
    }
    level = std::max(level, allowed[b]);
    largest_weighted_amplitude =
        std::max(largest_weighted_amplitude, amplitude * static_cast<double>(input.weights[b]));
  }
  if (passbands > 1) return kNone;
  return 1.1 * level + std::ldexp(largest_weighted_amplitude, -20);
}

// A first length to look below: the usual estimate for an equiripple
// lowpass, (-20 log10 sqrt(dp ds) - 13) / (14.6 df) + 1, taken with the
// two smallest allowed deviations and the narrowest gap between bands.
// Only the time depends on it.
int32_t estimated_length(const DesignInput& input, std::span<const BandTarget> targets,
                         const std::array<double, kMaxBands>& allowed) {
  const auto nb = static_cast<int32_t>(targets.size());
  double gap = 0.5;
  for (int32_t b = 1; b < nb; ++b) {
    gap = std::min(gap, static_cast<double>(input.edges[static_cast<std::size_t>(2 * b)]) -
                            input.edges[static_cast<std::size_t>(2 * b - 1)]);
  }
  std::array<double, kMaxBands> sorted = allowed;
  std::sort(sorted.begin(), sorted.begin() + nb);
  const double dp = sorted[0];
  const double ds = nb > 1 ? sorted[1] : sorted[0];
  const double n = (-10.0 * std::log10(dp * ds) - 13.0) / (14.6 * gap) + 1.0;
  if (!(n > kMinCoefficients)) return kMinCoefficients;
  return n < kMaxCoefficients ? static_cast<int32_t>(n) : kMaxCoefficients;
}

// True when the response of `written` already misses a target at the
// check's own points near the design's extremals, where the error peaks:
// the check then misses too, and need not measure the whole fine grid.
//
// The check takes, per band, the largest distance | |H| - |A| | over its
// fine grid points m / 16384 inside the band and at the two edges. The
// same points are measured here, fewer of them: from the point nearest
// each extremal, climbing to the neighbour while the distance grows. What
// they show is at most the check's deviation, up to the rounding of two
// ways of summing the response (well under 1e-9 of the sum of |h|, which
// is taken off), so a target missed here is missed there.
bool misses_near_extremals(const DesignInput& input, std::span<const BandTarget> targets,
                           const DesignResult& result, const std::vector<double>& written) {
  const auto nb = static_cast<std::size_t>(input.bands);
  double taps = 0.0;
  for (double v : written) taps += std::fabs(v);
  const double rounding = 1.0e-9 * taps;
  DesignCheck seen;
  auto distance = [&](std::size_t b, double f) {
    return std::fabs(magnitude_at(written, f) - std::fabs(static_cast<double>(input.amplitudes[b])));
  };
  for (std::size_t b = 0; b < nb; ++b)
    seen.deviation[b] = std::max(distance(b, input.edges[2 * b]), distance(b, input.edges[2 * b + 1]));
  for (int32_t j = 0; j <= result.half; ++j) {
    const float f =
        result.grid.freq[static_cast<std::size_t>(result.extremals[static_cast<std::size_t>(j)] - 1)];
    std::size_t b = 0;
    while (b + 1 < nb && f > input.edges[2 * b + 1]) ++b;
    const auto first =
        static_cast<int32_t>(std::ceil(static_cast<double>(input.edges[2 * b]) * kFineGridSize));
    const auto last =
        static_cast<int32_t>(std::floor(static_cast<double>(input.edges[2 * b + 1]) * kFineGridSize));
    if (first > last) continue;
    auto at = [&](int32_t m) { return distance(b, static_cast<double>(m) / kFineGridSize); };
    int32_t m =
        std::clamp(static_cast<int32_t>(std::lround(static_cast<double>(f) * kFineGridSize)), first, last);
    double d = at(m);
    for (int32_t step : {1, -1}) {
      while (m + step >= first && m + step <= last) {
        const double next = at(m + step);
        if (!(next > d)) break;
        d = next;
        m += step;
      }
    }
    seen.deviation[b] = std::max(seen.deviation[b], d);
  }
  for (std::size_t b = 0; b < nb; ++b) seen.deviation[b] = std::max(0.0, seen.deviation[b] - rounding);
  return !meets_targets(input, targets, seen);
}

}  // namespace

double allowed_deviation(float amplitude, const BandTarget& target) {
  if (target.kind == TargetKind::Ripple) {
    return std::fabs(static_cast<double>(amplitude)) * (std::pow(10.0, target.db / 20.0) - 1.0);
  }
  return std::pow(10.0, -target.db / 20.0);
}

std::array<float, kMaxBands> target_weights(std::span<const float> amplitudes,
                                            std::span<const BandTarget> targets) {
  std::array<double, kMaxBands> allowed{};
  double largest = 0.0;
  for (std::size_t b = 0; b < targets.size(); ++b) {
    allowed[b] = allowed_deviation(amplitudes[b], targets[b]);
    largest = std::max(largest, allowed[b]);
  }
  std::array<float, kMaxBands> weights{};
  for (std::size_t b = 0; b < targets.size(); ++b) weights[b] = static_cast<float>(largest / allowed[b]);
  return weights;
}

bool meets_targets(const DesignInput& input, std::span<const BandTarget> targets, const DesignCheck& check) {
  for (std::size_t b = 0; b < targets.size(); ++b) {
    const double d = check.deviation[b];
    const double amplitude = std::fabs(static_cast<double>(input.amplitudes[b]));
    if (targets[b].kind == TargetKind::Ripple) {
      if (!(20.0 * std::log10((amplitude + d) / amplitude) <= targets[b].db)) return false;
    } else if (!(-20.0 * std::log10(d) >= targets[b].db)) {
      return false;
    }
  }
  return true;
}

std::optional<SizedDesign> smallest_length(const DesignInput& base, std::span<const BandTarget> targets) {
  SizedDesign sized;
  sized.input = base;
  sized.input.weights =
      target_weights(std::span<const float>(base.amplitudes.data(), targets.size()), targets);
  std::array<double, kMaxBands> allowed{};
  for (std::size_t b = 0; b < targets.size(); ++b)
    allowed[b] = allowed_deviation(base.amplitudes[b], targets[b]);
  const double bound =
      deviation_bound(sized.input, targets, std::span<const double>(allowed.data(), targets.size()));

  // A filter of length n is one of length n + 2 with two zero end taps, so
  // a length shown to miss (its exchange passed the bound) shows every
  // shorter length of its parity to miss too. The search first looks for
  // such a length of each parity just below an estimate, downward, a few
  // lengths at most; the designs it makes on the way are kept for the walk
  // upward, which tries the lengths in order from the first one not shown
  // to miss, as a walk from 3 would, with the same result.
  constexpr int32_t kLookDown = 8;                                                   // lengths of each parity
  std::array<int32_t, 2> shown_to_miss{kMinCoefficients - 2, kMinCoefficients - 1};  // by parity
  auto given_up = [&](int32_t n, const DesignResult& result) {
    if (result.status != DesignStatus::kBeyondBound) return false;
    auto& shown = shown_to_miss[static_cast<std::size_t>(n % 2)];
    shown = std::max(shown, n);
    return true;
  };
  std::vector<std::pair<int32_t, DesignResult>> kept;
  if (std::isfinite(bound)) {
    kept.reserve(2 * kLookDown);
    const int32_t estimate = estimated_length(sized.input, targets, allowed);
    for (int32_t parity = 0; parity < 2; ++parity) {
      int32_t n = estimate % 2 == parity ? estimate : estimate - 1;
      for (int32_t k = 0; k < kLookDown && n >= kMinCoefficients; ++k, n -= 2) {
        sized.input.length = n;
        sized.result = design_within(sized.input, bound);
        if (given_up(n, sized.result)) break;
        kept.emplace_back(n, sized.result);
      }
    }
  }

  for (int32_t n = kMinCoefficients; n <= kMaxCoefficients; ++n) {
    if (n <= shown_to_miss[static_cast<std::size_t>(n % 2)]) continue;
    const auto made = std::find_if(kept.begin(), kept.end(), [n](const auto& m) { return m.first == n; });
    sized.input.length = n;
    if (made != kept.end()) {
      sized.result = made->second;
    } else {
      sized.result = design_within(sized.input, bound);
      if (given_up(n, sized.result)) continue;
    }
    if (!has_coefficients(sized.result.status)) continue;
    if (sized.result.status == DesignStatus::kConverged) {
      bool hopeless = false;
      for (std::size_t b = 0; b < targets.size(); ++b) {
        if (sized.result.deviation / sized.input.weights[b] > 1.1 * allowed[b]) hopeless = true;
      }
      if (hopeless) continue;
    }
    const auto h = full_response(sized.result.half_response, n);
    const auto written = written_coefficients(std::span<const float>(h.data(), static_cast<std::size_t>(n)));
    if (misses_near_extremals(sized.input, targets, sized.result, written)) continue;
    sized.check = check_design(sized.input, sized.result, written);
    if (meets_targets(sized.input, targets, sized.check)) return sized;
  }
  return std::nullopt;
}

}  // namespace dravon
