#include "fds/iir.hpp"

#include "iir/chebyshev_prototype.hpp"
#include "selvani/butterworth_prototype.hpp"

namespace fds {

IirFilter design_iir(iirdesign::Prototype prototype, const dsp::IirSpec& spec, std::optional<int32_t> order) {
  IirFilter f;
  // The rules of iirdesign's dialogue and command line: a request they
  // would not take is refused here too.
  if (!iirdesign::edges_valid(spec) || !iirdesign::sampling_valid(spec)) {
    f.outcome.message = "the edges lie above 0, in order, and below FS/2";
    return f;
  }
  if (!iirdesign::stopband_valid(spec.as) || !iirdesign::passband_valid(spec.ap, spec.as)) {
    f.outcome.message = "AS lies above 0 and at most 150 dB, AP above 0, at most 10 dB and below AS";
    return f;
  }
  if (order && (*order < 1 || *order > iirdesign::order_limit(prototype))) {
    f.outcome.message =
        "the order is a whole number from 1 to " + std::to_string(iirdesign::order_limit(prototype));
    return f;
  }
  iirdesign::DesignRequest request;
  request.prototype = prototype;
  request.specification = spec;
  request.order = order;
  const iirdesign::Outcome o = iirdesign::design(request);
  if (o.status != iirdesign::OutcomeStatus::ok) {
    f.outcome.message =
        o.status == iirdesign::OutcomeStatus::above_limit
            ? "the order needed lies above " + std::to_string(iirdesign::order_limit(prototype))
            : "the response of this specification is unbounded in double precision";
    return f;
  }
  f.order = o.order;
  f.sections = o.design.sections;
  f.zeros = o.design.zeros;
  f.poles = o.design.poles;
  f.gain = o.design.gain;
  f.outcome.status = o.check.sound() ? Status::met : Status::warned;
  if (!o.check.sound())
    f.outcome.warnings.push_back("the sections miss AP or AS, or a pole is not inside the circle");
  return f;
}

IirFilter design_iir_classic(ClassicPrototype prototype, const iir::IirRequest& request) {
  IirFilter f;
  const iir::IirDesign d = iir::design_iir(
      prototype == ClassicPrototype::chebyshev ? iir::kChebyshev : selvani::kButterworth, request);
  if (!d.ok() || !d.sos_finite) {
    switch (d.report.status) {
      case iir::DesignStatus::AboveLimit: f.outcome.message = "the order needed lies above the limit"; break;
      case iir::DesignStatus::Unbounded: f.outcome.message = "no finite order meets the specification"; break;
      case iir::DesignStatus::OutOfRange:
        f.outcome.message = "a value of the design overflows single precision";
        break;
      case iir::DesignStatus::NoPairing:
        f.outcome.message = "the band transformation's roots did not pair";
        break;
      case iir::DesignStatus::Ok:
        f.outcome.message = "the sections in double precision are not finite";
        break;
    }
    return f;
  }
  f.order = d.order;
  f.sections = d.sos.sections;
  f.zeros = d.sos.zeros;
  f.poles = d.sos.poles;
  f.gain = d.sos.gain;
  f.outcome.status = d.sos_check.meets() ? Status::met : Status::warned;
  if (!d.sos_check.meets())
    f.outcome.warnings.push_back("the sections miss AP or AS, or a pole is not inside the circle");
  return f;
}

}  // namespace fds
