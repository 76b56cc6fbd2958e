/*
 * Writes a filter's coefficients, one record each in span order, to a file replaced whole,
 * reporting failures on the console.
 */
#include "filter_file/dat_file.hpp"

#include "console/record_file.hpp"

namespace filter_file {

void write_coefficient_file(console::Console& console, std::span<const float> h) {
  write_coefficient_file(console, h, kCoefficientFileName);
}

void write_coefficient_file(console::Console& console, std::span<const float> h, const std::string& name) {
  console::RecordFile file;
  if (!file.create_whole(name)) {
    console.file_error(file.name(), file.error());
    return;
  }
  // Writes return no status, so a failure partway surfaces only through close() below.
  for (float value : h) file.write_list_real(value);
  if (!file.close()) console.file_error(file.name(), file.error());
}

}  // namespace filter_file
