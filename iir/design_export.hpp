// What follows the report of a finished design: the double-precision
// sections to filter.sos, designed by the one double-precision chain from
// the answers as typed and checked against them, the overall gain of the
// printed cascade on the console, and the check of the printed sections,
// whose warnings follow the report in the log and are shown as notices.
// A sound design leaves the log as the report left it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/record_file.hpp"
#include "iir/cascade_check.hpp"
#include "iir/design.hpp"
#include "iir/digital_design.hpp"
#include "iir/prototype.hpp"
#include "iir/report.hpp"
#include "iir/request.hpp"
#include "iir/sos_file.hpp"

namespace iir {

// What the export made and found, for a caller that reports it.
struct ExportedDesign {
  FilterType type = FilterType::kLowpass;
  Request request;                    // as the report reads it, in single precision
  ExactRequest typed;                 // as filter.sos is designed and checked for
  int32_t order = 0;                  // of filter.sos, which may exceed the reported one
  exact::DigitalDesign exact;         // the sections, zeros, poles and gain of filter.sos
  CascadeCheck sos_check;             // its check
  bool written = false;               // filter.sos was written
  CascadeCheck printed;               // the check of the log's 7-digit sections
  std::vector<std::string> warnings;  // the records of that check, as shown
};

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
SosDesign sos_design(FilterType type, const ExactRequest& request, int32_t n, exact::Prototype prototype,
                     const AnalogueFilter& reported);

// `program` names the program in filter.sos, `ndes` the design; `sos_file`
// is the name it is written under. `typed` holds the answers as typed.
ExportedDesign export_and_check(console::Console& console, console::RecordFile& log, std::string_view program,
                                int32_t ndes, FilterType type, const Request& request,
                                const ExactRequest& typed, const DesignOutcome& outcome,
                                const PrototypeKind& prototype, const std::vector<SectionFields>& fields,
                                const std::string& sos_file = std::string(kSosFileName));

}  // namespace iir
