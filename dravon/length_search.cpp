#include "dravon/length_search.hpp"

#include <cmath>

namespace dravon {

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

  for (int32_t n = kMinCoefficients; n <= kMaxCoefficients; ++n) {
    sized.input.length = n;
    sized.result = design(sized.input);
    if (!has_coefficients(sized.result.status)) continue;
    if (sized.result.status == DesignStatus::kConverged) {
      bool hopeless = false;
      for (std::size_t b = 0; b < targets.size(); ++b) {
        if (sized.result.deviation / sized.input.weights[b] > 1.1 * allowed[b]) hopeless = true;
      }
      if (hopeless) continue;
    }
    const auto h = full_response(sized.result.half_response, n);
    sized.check =
        check_design(sized.input, sized.result,
                     written_coefficients(std::span<const float>(h.data(), static_cast<std::size_t>(n))));
    if (meets_targets(sized.input, targets, sized.check)) return sized;
  }
  return std::nullopt;
}

}  // namespace dravon
