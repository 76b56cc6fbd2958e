/*
 * Hands a filter file's whole text to the shared whole-file writer; for coefficient records, a
 * failure's reason goes on to the console with the file's name.
 */
#include "filter_file/writer.hpp"

#include "files/whole_file.hpp"

namespace filter_file {

bool write_filter_file(const std::string& name, std::string_view text, std::string& error) {
  return console::write_whole_file(name, text, error);
}

void write_coefficient_file(console::Console& console, const CoefficientRecords& records,
                            const std::string& name) {
  std::string error;
  if (!write_filter_file(name, records.text, error)) console.file_error(name, error);
}

}  // namespace filter_file
