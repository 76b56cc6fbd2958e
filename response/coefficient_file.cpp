#include "response/coefficient_file.hpp"

#include <charconv>
#include <string_view>

#include "console/format.hpp"
#include "console/record_file.hpp"

namespace response {

void write_coefficient_file(console::Console& console, std::span<const float> h) {
  write_coefficient_file(console, h, kCoefficientFileName);
}

void write_coefficient_file(console::Console& console, std::span<const float> h, const std::string& name) {
  console::RecordFile file;
  if (!file.create_whole(name)) {
    console.file_error(file.name(), file.error());
    return;
  }
  for (float value : h) file.write_list_real(value);
  if (!file.close()) console.file_error(file.name(), file.error());
}

CoefficientRecords coefficient_records(std::span<const float> h) {
  CoefficientRecords records;
  records.text.reserve(h.size() * 18);
  records.values.reserve(h.size());
  for (const float value : h) {
    // The record's blank, then the item's separating blank, as
    // RecordFile::write_list_real writes it.
    const std::string form = console::list_real_form(value);
    records.text += "  ";
    records.text += form;
    records.text += '\n';
    // The form is a number with leading blanks (or asterisks for a value
    // that is not finite, which no design stores: 0 then).
    const std::size_t start = form.find_first_not_of(' ');
    double read = 0.0;
    if (start != std::string::npos) std::from_chars(form.data() + start, form.data() + form.size(), read);
    records.values.push_back(read);
  }
  return records;
}

void write_coefficient_file(console::Console& console, const CoefficientRecords& records,
                            const std::string& name) {
  console::RecordFile file;
  if (!file.create_whole(name)) {
    console.file_error(file.name(), file.error());
    return;
  }
  const std::string_view text = records.text;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    file.write(text.substr(at, end - at));
    at = end + 1;
  }
  if (!file.close()) console.file_error(file.name(), file.error());
}

}  // namespace response
