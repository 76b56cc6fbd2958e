/*
 * Takes a finished design to its file, the console and the log; the write comes first because its
 * outcome decides the order notice and what the warnings may say of the file.
 */
#include "iir/design_export.hpp"

#include <string>
#include <vector>

#include "filter_file/writer.hpp"
#include "iir/design_review.hpp"
#include "iir/sos_file.hpp"

namespace iir {

ExportedDesign export_design(console::Console& c, console::RecordFile& log, std::string_view program,
                             int32_t ndes, const IirDesign& d, const std::string& sos_file,
                             const std::string& sos_name) {
  // Holds for non-finite sections, where the && below skips the writer and this text reaches
  // file_error as it stands.
  std::string reason = "its sections are not finite numbers";
  // No number that is not finite goes into the file.
  const SosHeader header{program, ndes, d.type, d.exact, d.order, d.report.n};
  const bool written =
      d.sos_finite && filter_file::write_filter_file(sos_file, sos_text(header, d.sos.sections), reason);
  if (!written) c.file_error(sos_file, reason);
  // design_iir may have raised the order: a report of order 4 can go with a file of order 5.
  if (written && d.order != d.report.n)
    c.notice(" " + sos_name + " has order " + std::to_string(d.order) +
             "; the reported sections have order " + std::to_string(d.report.n) + ".");

  c.notice(overall_gain_record(d.printed_check, sos_name));
  SosVerdict sos;
  // With this false, warning_records returns before it judges or recommends the file.
  sos.checked = written;
  sos.meets = d.sos_check.meets();
  sos.check = d.sos_check;
  const std::vector<std::string> warnings = warning_records(d.printed_check, d.request, sos, sos_name);
  for (const std::string& record : warnings) {
    log.write(record);
    c.notice(record);
  }
  if (!warnings.empty()) log.write_list({});
  return {d, written, warnings};
}

}  // namespace iir
