/*
 * Puts filter coefficients into a named record file, either formatting each float on the way or
 * copying records already held as text; both paths create, write and close, and only create and
 * close are checked for failure.
 */
#include "response/coefficient_file.hpp"

#include <string_view>

#include "files/record_file.hpp"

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
    // The newline is left out because the file ends each record itself: for "a\nb\n", at 0 and end
    // 1 write "a", then at 2 writes "b".
    file.write(text.substr(at, end - at));
    at = end + 1;
  }
  if (!file.close()) console.file_error(file.name(), file.error());
}

}  // namespace response
