#include "iir/design_export.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/whole_file.hpp"
#include "iir/cascade_check.hpp"
#include "iir/design_review.hpp"
#include "iir/exact_design.hpp"
#include "iir/sos_file.hpp"

namespace iir {

ExportedDesign export_and_check(console::Console& c, console::RecordFile& log, std::string_view program,
                                int32_t ndes, FilterType type, const Request& request,
                                const DesignOutcome& outcome, const PrototypeKind& prototype,
                                const std::vector<SectionFields>& fields, const std::string& sos_file) {
  const ExactDesign exact =
      exact_design(type, request, outcome.n, prototype.exact(outcome.n, request.ap), outcome.filter);

  std::string reason = "its sections are not finite numbers";
  // No number that is not finite goes into the file.
  const bool finite = std::all_of(exact.sections.begin(), exact.sections.end(), [](const Biquad& q) {
    return std::all_of(q.b.begin(), q.b.end(), [](double v) { return std::isfinite(v); }) &&
           std::all_of(q.a.begin(), q.a.end(), [](double v) { return std::isfinite(v); });
  });
  const bool written =
      finite && console::write_whole_file(
                    sos_file, sos_text({program, ndes, type, request, outcome.n}, exact.sections), reason);
  if (!written) c.file_error(sos_file, reason);

  const CheckGrid grid = check_grid(type, request);
  const CascadeCheck printed = check_cascade(printed_sections(outcome.filter, fields), grid, type, request);
  const std::string gain = overall_gain_record(printed.log10_peak);
  if (!gain.empty()) c.notice(gain);
  // Whether filter.sos meets the specification is told only beside a
  // warning: a sound design spares its check.
  const bool warned = !printed.meets();
  const bool sos_meets = warned && written && check_cascade(exact.sections, grid, type, request).meets();
  const std::vector<std::string> warnings = warning_records(printed, request, sos_meets);
  for (const std::string& record : warnings) {
    log.write(record);
    c.notice(record);
  }
  if (!warnings.empty()) log.write_list({});
  return {type, request, outcome.n, exact, written, printed, warnings};
}

}  // namespace iir
