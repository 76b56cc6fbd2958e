/*
 * Runs a FIR designer and folds its result into a FirFilter. The refusal text and warnings go
 * through one mapping to an Outcome, and the taps are copied only if that outcome is not a
 * refusal.
 */
#include "fds/fir.hpp"

namespace fds {
namespace {

Outcome outcome_of(const std::string& refusal, const std::vector<std::string>& warnings) {
  Outcome o;
  if (!refusal.empty()) {
    // The status keeps its default, refused, and any warnings are dropped.
    o.message = refusal;
    return o;
  }
  o.warnings = warnings;
  o.status = warnings.empty() ? Status::met : Status::warned;
  return o;
}

}  // namespace

FirFilter design_fir(const firdesign::Request& request) {
  const firdesign::Design d = firdesign::design(request);
  FirFilter f;
  f.outcome = outcome_of(d.failure, d.warnings);
  if (f.outcome.designed()) f.taps = d.taps;
  return f;
}

FirFilter design_window_classic(const narvok::WindowRequest& request) {
  const narvok::WindowDesign d = narvok::design_window(request);
  FirFilter f;
  f.outcome = outcome_of(d.refusal, d.warnings);
  if (f.outcome.designed()) f.taps = d.records.values;
  return f;
}

FirFilter design_exchange_classic(const dravon::ExchangeRequest& request) {
  const dravon::ExchangeDesign d = dravon::design_exchange(request);
  FirFilter f;
  std::string refusal = d.refusal;
  // Non-convergence arrives as a flag, not as refusal text; a reason already given is kept.
  if (refusal.empty() && d.check.exchange_failed) refusal = "the exchange did not converge at this length";
  f.outcome = outcome_of(refusal, d.warnings);
  if (f.outcome.designed()) f.taps.assign(d.coefficients.begin(), d.coefficients.end());
  return f;
}

}  // namespace fds
