// What the user is told about a finished design beyond its report: the
// overall gain of the printed cascade, and the warnings of its check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "iir/cascade_check.hpp"

namespace iir {

// "Overall gain: G (...)" with G = 1/(largest passband gain of the printed
// cascade) in the report's exponent form with 7 digits; "none (...)" for a
// pole on the unit circle in the passband or a gain that is not finite;
// "beyond double precision (about 1E+N)" for a G no double holds.
// `sos_name` is the name filter.sos was given, as the user gave it.
std::string overall_gain_record(const CascadeCheck& printed, std::string_view sos_name);

// What the check of filter.sos found, for the advice that follows the
// warnings of the printed sections.
struct SosVerdict {
  bool checked = false;  // filter.sos was written and checked
  bool meets = false;
  CascadeCheck check;
};

// One record per unstable section, then one per missed edge, one per
// miss inside a band, one per band whose check could not finish (not
// proved either way), then the advice to use filter.sos when it meets the
// specification, or the warning that it misses too; nothing for a sound
// design whose filter.sos meets. Each record starts with its control blank;
// filter.sos is called by `sos_name`.
std::vector<std::string> warning_records(const CascadeCheck& printed, const Request& request,
                                         const SosVerdict& sos, std::string_view sos_name);

}  // namespace iir
