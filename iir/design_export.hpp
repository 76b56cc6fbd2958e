// What follows the report of a finished design: the double-precision
// sections to filter.sos, the overall gain of the printed cascade on the
// console, and the check of the printed sections, whose warnings follow
// the report in the log and are shown as notices. A sound design leaves
// the log as the report left it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/record_file.hpp"
#include "iir/cascade_check.hpp"
#include "iir/design.hpp"
#include "iir/exact_design.hpp"
#include "iir/prototype.hpp"
#include "iir/report.hpp"
#include "iir/request.hpp"
#include "iir/sos_file.hpp"

namespace iir {

// What the export made and found, for a caller that reports it.
struct ExportedDesign {
  FilterType type = FilterType::kLowpass;
  Request request;
  int32_t order = 0;                  // of filter.sos, which may exceed the reported one
  ExactDesign exact;                  // the sections of filter.sos
  bool written = false;               // filter.sos was written
  CascadeCheck printed;               // the check of the log's 7-digit sections
  std::vector<std::string> warnings;  // the records of that check, as shown
};

// `program` names the program in filter.sos, `ndes` the design; `sos_file`
// is the name it is written under.
ExportedDesign export_and_check(console::Console& console, console::RecordFile& log, std::string_view program,
                                int32_t ndes, FilterType type, const Request& request,
                                const DesignOutcome& outcome, const PrototypeKind& prototype,
                                const std::vector<SectionFields>& fields,
                                const std::string& sos_file = std::string(kSosFileName));

}  // namespace iir
