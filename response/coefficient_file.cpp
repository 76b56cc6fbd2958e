#include "response/coefficient_file.hpp"

#include "console/record_file.hpp"

namespace response {

void write_coefficient_file(console::Console& console, std::span<const float> h) {
  console::RecordFile file;
  if (!file.create_whole(kCoefficientFileName)) {
    console.notice(console::file_error_record(file.name(), file.error()));
    return;
  }
  for (float value : h) file.write_list_real(value);
  if (!file.close()) console.notice(console::file_error_record(file.name(), file.error()));
}

}  // namespace response
