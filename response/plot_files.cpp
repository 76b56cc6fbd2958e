/*
 * Turns one curve into one data file and reports failures on the console.
 */
#include "response/plot_files.hpp"

#include "files/record_file.hpp"

namespace response {

std::string plot_file_name(const std::string& plot_name) { return plot_name + ".DAT"; }

bool write_plot_file(console::Console& console, const std::string& file_name, std::span<const float> values) {
  console::RecordFile file;
  if (!file.create_whole(file_name)) {
    console.file_error(file.name(), file.error());
    return false;
  }
  for (float value : values) file.write_list_real(value);
  // The loop checks no single write, so the result of close decides whether true is returned.
  if (!file.close()) {
    console.file_error(file.name(), file.error());
    return false;
  }
  return true;
}

}  // namespace response
