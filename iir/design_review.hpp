// What the user is told about a finished design beyond its report: the
// overall gain of the printed cascade, and the warnings of its check.
#pragma once

#include <string>
#include <vector>

#include "iir/cascade_check.hpp"

namespace iir {

// "Overall gain: G (...)" with G = 1/(largest passband gain of the printed
// cascade) in the report's exponent form with 7 digits; empty when that
// gain has no finite logarithm.
std::string overall_gain_record(double log10_peak);

// One record per unstable section, then one per missed edge, then the
// advice to use filter.sos when it meets the specification; nothing for a
// sound design. Each record starts with its control blank.
std::vector<std::string> warning_records(const CascadeCheck& printed, const Request& request, bool sos_meets);

}  // namespace iir
