// What follows the report of a finished design: filter.sos written from
// the design's double-precision sections (designed by the one
// double-precision chain from the answers as typed, and checked against
// them), the overall gain of the printed cascade on the console, and the
// warnings of the check of the printed sections, which follow the report
// in the log and are shown as notices. A sound design leaves the log as
// the report left it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "files/record_file.hpp"
#include "iir/design_entry.hpp"
#include "iir/sos_file.hpp"

namespace iir {

// What the export wrote and told, for a caller that reports it.
struct ExportedDesign {
  IirDesign design;
  bool written = false;               // filter.sos was written
  std::vector<std::string> warnings;  // the records of the printed sections' check, as shown
};

// Writes and tells a design whose report succeeded (design.ok()).
// `program` names the program in filter.sos, `ndes` the design; `sos_file`
// is the name it is written under, `sos_name` the one the notices and the
// log call it by (the name the user gave; they differ for a staged file).
ExportedDesign export_design(console::Console& console, console::RecordFile& log, std::string_view program,
                             int32_t ndes, const IirDesign& design, const std::string& sos_file,
                             const std::string& sos_name);

}  // namespace iir
