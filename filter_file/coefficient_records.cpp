#include "filter_file/coefficient_records.hpp"

#include <charconv>

#include "base/format.hpp"

namespace filter_file {

CoefficientRecords coefficient_records(std::span<const float> h) {
  CoefficientRecords records;
  records.text.reserve(h.size() * 19);
  records.values.reserve(h.size());
  for (const float value : h) {
    // The record's blank, then the item's separating blank, as
    // console::RecordFile::write_list_real writes it.
    const std::string form = console::list_real_form(value);
    records.text += "  ";
    records.text += form;
    records.text += "\r\n";
    // The form is a number with leading blanks (or asterisks for a value
    // that is not finite, which no design stores: 0 then).
    const std::size_t start = form.find_first_not_of(' ');
    double read = 0.0;
    if (start != std::string::npos) std::from_chars(form.data() + start, form.data() + form.size(), read);
    records.values.push_back(read);
  }
  return records;
}

}  // namespace filter_file
