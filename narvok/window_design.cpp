/*
 * Runs one filter design from a request without any console. design_window first asks
 * request_refusal and stops with its reason; otherwise it derives the Chebyshev parameters where
 * needed, builds and mirrors the half response, and formats the coefficients as records. The
 * achieved response is measured last, from the values those records hold.
 */
#include "narvok/window_design.hpp"

#include <span>

#include "narvok/wdesig.hpp"
#include "narvok/windows.hpp"

namespace narvok {

std::string request_refusal(const WindowRequest& r) {
  const bool band = dsp::is_band(r.type);
  // An even highpass or bandstop of 1024 would grow to 1025, one more than a CoefficientArray
  // holds.
  const int32_t longest = needs_odd_length(r.type) ? kMaxLength - 1 : kMaxLength;
  if (r.length < (band ? 4 : 3) || r.length > longest) return "the length is out of range";
  const auto inside = [](float f) { return f > 0.0f && f < 0.5f; };
  if (band ? !(inside(r.cutoffs.fl) && inside(r.cutoffs.fh) && r.cutoffs.fh > r.cutoffs.fl)
           : !inside(r.cutoffs.fc)) {
    return "a cutoff is out of range";
  }
  switch (r.window) {
    case WindowType::kGeneralizedHamming:
      // The range is tested in negated form so that a NaN is refused as well.
      if (!(r.values.alpha >= 0.0f && r.values.alpha <= 1.0f)) return "alpha is out of range";
      break;
    case WindowType::kKaiser:
      if (!(r.values.attenuation >= 5.0f && r.values.attenuation <= 75.0f))
        return "the attenuation is out of range";
      break;
    case WindowType::kChebyshev:
      if (chebyshev_fit(r.length, final_length(r), r.values.chebyshev.df) != ChebyshevFit::Fits)
        return "the transition width does not fit the Chebyshev window";
      break;
    default: break;
  }
  return {};
}

WindowDesign design_window(const WindowRequest& asked, const MeasureBands& measure) {
  WindowDesign design;
  design.refusal = request_refusal(asked);
  if (!design.refusal.empty()) return design;
  // The Dolph-Chebyshev parameters follow from the length entered and the
  // width alone, as the dialogue derives them.
  WindowRequest request = asked;
  if (request.window == WindowType::kChebyshev) {
    const ChebyshevParameters p = chparm(request.length, request.values.chebyshev.df);
    // The fields are filled by position, so this order must match ChebyshevSetup; whatever dp, x0
    // and xn the caller passed are replaced.
    request.values.chebyshev = {p.dp, request.values.chebyshev.df, p.x0, p.xn,
                                request.values.chebyshev.ripple_db};
  }
  CoefficientArray half{};
  design.report = windowed_half_response(request, half);
  design.length = final_length(request);
  CoefficientArray full{};
  expand_symmetric(design.length, half, full);
  // Only the first design.length slots of the fixed-size array hold coefficients; the rest is zero
  // padding.
  design.coefficients.assign(full.begin(), full.begin() + design.length);
  design.records = filter_file::coefficient_records(design.coefficients);
  design.achieved = achieved_response(TapResponse(design.records.values), request.type, request.cutoffs,
                                      measure.transition);
  const std::vector<std::string> records = achieved_records(design.achieved);
  if (!design.achieved.separates) design.warnings.push_back(records.back());
  return design;
}

}  // namespace narvok
