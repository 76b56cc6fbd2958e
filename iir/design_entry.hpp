// The whole design of tormesk or selvani as a pure function: a request as
// plain data in, the report's single-precision sections and the
// double-precision sections of filter.sos (with their zeros, poles, gain,
// order and checks) out. No console, no file: the dialogues and the
// command line call it and report what it returns.
//
//   iir::IirRequest r;                       // rad/s and dB, as typed
//   r.type = dsp::BandType::lowpass;
//   r.ws = 2000, r.wp = 1000, r.fs = 10000, r.as = 40, r.ap = 1;
//   const iir::IirDesign d = iir::design_iir(iir::kChebyshev, r);
//   if (d.ok()) use(d.sos.sections, d.sos.zeros, d.sos.poles, d.sos.gain, d.order, d.sos_check.meets());
#pragma once

#include <cstdint>
#include <vector>

#include "iir/cascade_check.hpp"
#include "iir/design.hpp"
#include "iir/digital_design.hpp"
#include "iir/prototype.hpp"
#include "iir/report.hpp"
#include "iir/request.hpp"

namespace iir {

// A request as plain data: the band, the edges and FS in rad/s, AS and AP
// in dB; the edges the type does not use are ignored.
struct IirRequest {
  dsp::BandType type = dsp::BandType::lowpass;
  double ws = 0.0, wp = 0.0;
  double ws1 = 0.0, ws2 = 0.0, wp1 = 0.0, wp2 = 0.0;
  double fs = 0.0, as = 0.0, ap = 0.0;
};

struct IirDesign {
  dsp::BandType type = dsp::BandType::lowpass;
  Request request;                    // single precision, as the report reads it
  ExactRequest exact;                 // double, as filter.sos is designed and checked for
  DesignOutcome report;               // the report's design; nothing below is set unless its status is Ok
  std::vector<SectionFields> fields;  // the report's sections as printed, 7 digits
  CascadeCheck printed_check;         // the check of those printed sections
  int32_t order = 0;                  // of the double sections, which may exceed the report's
  exact::DigitalDesign sos;           // the double sections, zeros, poles and gain k
  bool sos_finite = false;            // every coefficient of `sos` is finite
  CascadeCheck sos_check;             // the check of `sos` as stored
  bool ok() const { return report.status == DesignStatus::Ok; }
};

// The design from the single-precision answers and the same answers read
// in double (typed answers that fail a rule in double, where their
// rounded values pass it, give way to those values).
IirDesign design_iir(const PrototypeKind& prototype, dsp::BandType type, const Request& request,
                     const ExactRequest& typed);

// The same from a plain request, each value rounded once to single
// precision for the report.
IirDesign design_iir(const PrototypeKind& prototype, const IirRequest& request);

// filter.sos of order n: the chain's design in the layout of the report
// (one section per row of `reported`, whose denominators decide only the
// order of the two sections of a band pole pair when the orders agree)
// for the request in double, its largest passband gain made 1 by the peak
// that the check over the whole bands measured (to 1e-7 dB), then
// checked again as stored.
struct SosDesign {
  exact::DigitalDesign design;
  CascadeCheck check;  // of the stored coefficients
};
SosDesign sos_design(dsp::BandType type, const ExactRequest& request, int32_t n, exact::Prototype prototype,
                     const AnalogueFilter& reported);

}  // namespace iir
