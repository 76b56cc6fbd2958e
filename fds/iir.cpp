/*
 * Turns an IIR specification into sections, zeros, poles and gain with one Outcome. Both entry
 * points start from a filter whose default status is refused, so an early return needs only a
 * message. A design that came through goes to one shared helper, which copies it and sets met or
 * warned from the check's verdict; a miss therefore still delivers the filter.
 */
#include "fds/iir.hpp"

#include "iir/chebyshev_prototype.hpp"
#include "selvani/butterworth_prototype.hpp"

namespace fds {
namespace {

// A designed filter: its order and sections, zeros, poles and gain as
// stored, met or warned by the verdict of its check.
IirFilter designed(int32_t order, const iir::exact::DigitalDesign& design, bool meets) {
  IirFilter f;
  f.order = order;
  f.sections = design.sections;
  f.zeros = design.zeros;
  f.poles = design.poles;
  f.gain = design.gain;
  f.outcome.status = meets ? Status::met : Status::warned;
  if (!meets) f.outcome.warnings.push_back("the sections miss AP or AS, or a pole is not inside the circle");
  return f;
}

}  // namespace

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
  // Without an order this test is skipped and the designer picks one; a given order must lie from
  // 1 to the prototype's limit, both included.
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
  // The order comes from the result, since the caller may have given none.
  return designed(o.order, o.design, o.check.sound());
}

IirFilter design_iir_classic(ClassicPrototype prototype, const iir::IirRequest& request) {
  IirFilter f;
  const iir::IirDesign d = iir::design_iir(
      prototype == ClassicPrototype::chebyshev ? iir::kChebyshev : selvani::kButterworth, request);
  // Two conditions must hold: the design succeeded and its double precision sections are finite.
  // The second can fail alone, which is why the switch below has a message for Ok.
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
  // The filter and its verdict both come from the double precision sections, so the status
  // describes the coefficients returned.
  return designed(d.order, d.sos, d.sos_check.meets());
}

}  // namespace fds
