/*
 * Turns a band request into a finished design without any console or file. The request is
 * flattened into the fixed arrays of the exchange, designed, and either refused with a sentence or
 * unfolded into taps, which are then checked and given their warnings. Both overloads of the
 * design function end in the same path, and no state is kept between calls.
 */
#include "dravon/exchange_design.hpp"

#include <algorithm>
#include <span>
#include <utility>

namespace dravon {

DesignInput exchange_input(const ExchangeRequest& request) {
  DesignInput input;
  input.length = request.length;
  input.density = kDefaultDensity;
  // Capped at one above the limit, not at the limit: 9 bands become 6, which still counts as too
  // many, whereas 5 would pass for a valid layout. The loop below copies at most five bands, so
  // the arrays are not overrun.
  input.bands = static_cast<int32_t>(std::min<std::size_t>(request.bands.size(), kMaxBands + 1));
  for (std::size_t b = 0; b < request.bands.size() && b < static_cast<std::size_t>(kMaxBands); ++b) {
    input.edges[2 * b] = request.bands[b].lo;
    input.edges[2 * b + 1] = request.bands[b].hi;
    input.amplitudes[b] = request.bands[b].amplitude;
    input.weights[b] = request.bands[b].weight;
  }
  return input;
}

// Meant for refusals only: the default sentence serves bad edges and grid overflow, but would
// equally be returned for kConverged.
std::string refusal_reason(DesignStatus status) {
  switch (status) {
    case DesignStatus::kBadLength: return "the length is outside 3 to 128";
    case DesignStatus::kBadBandCount: return "the number of bands is outside 1 to 5";
    case DesignStatus::kGridTooShort: return "the bands are too narrow for the number of coefficients";
    case DesignStatus::kCoincidentAbscissae: return "band edges too close together";
    case DesignStatus::kOverflow: return "the design overflows single precision";
    case DesignStatus::kBadBandValues: return "an amplitude or weight is not finite, or a weight is 0";
    default: return "the band frequencies cannot be designed";
  }
}

std::vector<std::string> exchange_warnings(const DesignInput& input, const DesignResult& result,
                                           const DesignCheck& check) {
  std::vector<std::string> warnings;
  if (result.status == DesignStatus::kDeviationNotGrown) {
    warnings.push_back("the exchange's deviation stopped growing at pass " + std::to_string(result.passes) +
                       "; verify the design");
  }
  for (std::string& warning : check_warnings(check)) warnings.push_back(std::move(warning));
  // An empty string means the exchange did not fail; otherwise this warning comes last.
  if (std::string miss = exchange_failure_warning(input, check); !miss.empty())
    warnings.push_back(std::move(miss));
  return warnings;
}

ExchangeDesign design_exchange(const ExchangeRequest& request) {
  // Refused before the exchange runs, so result keeps its defaults and the refusal text alone
  // carries the reason.
  if (request.bands.empty() || request.bands.size() > static_cast<std::size_t>(kMaxBands)) {
    ExchangeDesign refused;
    refused.input = exchange_input(request);
    refused.refusal = refusal_reason(DesignStatus::kBadBandCount);
    return refused;
  }
  return design_exchange(exchange_input(request));
}

ExchangeDesign design_exchange(const DesignInput& input) {
  ExchangeDesign out;
  out.input = input;
  out.result = design(input);
  if (!has_coefficients(out.result.status)) {
    out.refusal = refusal_reason(out.result.status);
    return out;
  }
  // A status with coefficients implies a length of 3 to 128, so cutting the full array at
  // input.length stays within it.
  const auto h = full_response(out.result.half_response, input.length);
  out.coefficients.assign(h.begin(), h.begin() + input.length);
  out.check = check_design(input, out.result, written_coefficients(out.coefficients));
  // Stricter than having coefficients: a design stopped at the pass limit keeps its taps but is
  // not converged.
  out.converged = out.result.status == DesignStatus::kConverged && !out.check.exchange_failed;
  out.warnings = exchange_warnings(input, out.result, out.check);
  return out;
}

}  // namespace dravon
