// What follows the report of a finished design: the double-precision
// sections to filter.sos, the overall gain of the printed cascade on the
// console, and the check of the printed sections, whose warnings follow
// the report in the log and are shown as notices. A sound design leaves
// the log as the report left it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/record_file.hpp"
#include "iir/design.hpp"
#include "iir/prototype.hpp"
#include "iir/report.hpp"
#include "iir/request.hpp"

namespace iir {

// `program` names the program in filter.sos, `ndes` the design.
void export_and_check(console::Console& console, console::RecordFile& log, std::string_view program,
                      int32_t ndes, FilterType type, const Request& request, const DesignOutcome& outcome,
                      const PrototypeKind& prototype, const std::vector<SectionFields>& fields);

}  // namespace iir
