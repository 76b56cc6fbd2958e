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

namespace {

bool all_finite(const ExactDesign& d) {
  return std::all_of(d.sections.begin(), d.sections.end(), [](const Biquad& q) {
    return std::all_of(q.b.begin(), q.b.end(), [](double v) { return std::isfinite(v); }) &&
           std::all_of(q.a.begin(), q.a.end(), [](double v) { return std::isfinite(v); });
  });
}

}  // namespace

ExportedDesign export_and_check(console::Console& c, console::RecordFile& log, std::string_view program,
                                int32_t ndes, FilterType type, const Request& request,
                                const DesignOutcome& outcome, const PrototypeKind& prototype,
                                const std::vector<SectionFields>& fields, const std::string& sos_file) {
  // filter.sos keeps the reported order when its double-precision design
  // of that order meets the specification over the whole bands, and
  // otherwise takes the smallest higher order that does, up to the limit.
  // Near the band limits the single-precision order formula can fall short
  // of what the specification needs.
  const auto design_of = [&](int32_t n) {
    return exact_design(type, request, n, prototype.exact(n, request.ap), outcome.filter);
  };
  // filter.sos needs only the verdict, and its peak within 0.002 dB (which
  // only makes its passband verdict stricter by as much); the printed
  // sections' peak also gives the gain line its seven digits.
  const BandCheckTolerances verdict{2e-3, 1e-4, true}, verdict_and_gain{1e-7, 1e-4, true};
  int32_t order = outcome.n;
  ExactDesign exact = design_of(order);
  bool finite = all_finite(exact);
  CascadeCheck sos_check = check_cascade(exact.sections, type, request, verdict);
  for (int32_t n = order + 1; !(finite && sos_check.meets()) && n <= kMaxOrder; ++n) {
    ExactDesign higher = design_of(n);
    if (!all_finite(higher)) continue;
    CascadeCheck check = check_cascade(higher.sections, type, request, verdict);
    order = n;
    exact = std::move(higher);
    finite = true;
    sos_check = std::move(check);
  }

  std::string reason = "its sections are not finite numbers";
  // No number that is not finite goes into the file.
  const SosHeader header{program, ndes, type, request, order, outcome.n};
  const bool written =
      finite && console::write_whole_file(sos_file, sos_text(header, exact.sections), reason);
  if (!written) c.file_error(sos_file, reason);
  if (written && order != outcome.n)
    c.notice(" filter.sos has order " + std::to_string(order) + "; the reported sections have order " +
             std::to_string(outcome.n) + ".");

  const CascadeCheck printed = check_printed(outcome.filter, fields, type, request, verdict_and_gain);
  c.notice(overall_gain_record(printed));
  SosVerdict sos;
  sos.checked = written;
  sos.meets = sos_check.meets();
  sos.check = sos_check;
  const std::vector<std::string> warnings = warning_records(printed, request, sos);
  for (const std::string& record : warnings) {
    log.write(record);
    c.notice(record);
  }
  if (!warnings.empty()) log.write_list({});
  return {type, request, order, exact, written, printed, warnings};
}

}  // namespace iir
