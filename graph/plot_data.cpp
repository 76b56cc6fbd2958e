/*
 * Turns the text of a plot data file into a fixed array of floats, or into one message naming the
 * file and its first fault. The path version loads the whole file under a byte limit and hands it
 * on as a string stream, so the parsing itself works on any stream. Callers must test ok before
 * using the curve, which a failed parse leaves partly filled.
 */
#include "graph/plot_data.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <istream>
#include <optional>
#include <sstream>

#include "graph/filter_file.hpp"

namespace graph {

std::string data_file_name(std::string_view plot_name) { return std::string(plot_name) + ".DAT"; }

ReadResult parse_plot_data(std::istream& in, std::string_view file_name) {
  ReadResult result;
  const std::string name(file_name);
  auto fail = [&](const std::string& fault) {
    result.ok = false;
    result.error = printable(name) + ": " + fault;
    return result;
  };

  int32_t count = 0;
  int32_t line_number = 0;
  int32_t first_blank_line = 0;  // first of a run of blank lines not yet followed by a value
  LineReader reader(in, kPlotFileLimits);
  std::string line;
  while (reader.next(line)) {
    line_number = reader.line_number();
    const std::string_view field = trim(line);
    if (field.empty()) {
      if (first_blank_line == 0) first_blank_line = line_number;
      continue;
    }
    if (first_blank_line != 0) {
      return fail("line " + std::to_string(first_blank_line) + " is empty, a number was expected");
    }
    // Tested before the parse, so a surplus line is reported as such even if it is no number, and
    // the index below stays inside the array.
    if (count == kPointCount) {
      return fail("more than " + std::to_string(kPointCount) + " values (line " +
                  std::to_string(line_number) + " holds one more)");
    }
    const std::optional<double> value = parse_number(field);
    if (!value) {
      return fail("line " + std::to_string(line_number) + " is not a number: " + quoted(field));
    }
    // Stored as single precision, like every curve value of the suite; a
    // value beyond the float range is as unusable as an infinity.
    const auto stored = static_cast<float>(*value);
    if (!std::isfinite(stored)) {
      return fail("line " + std::to_string(line_number) +
                  " holds a value that is not finite: " + quoted(field));
    }
    result.curve[static_cast<std::size_t>(count)] = stored;
    ++count;
  }
  // The reader's own faults also end the loop; they come before the count, or input cut off by a
  // limit would be reported as merely too short.
  if (reader.read_failed()) return fail(reader.fault());
  if (!reader.fault().empty()) return fail(reader.fault() + ", far more than a plot file holds");
  if (in.bad()) return fail("read error after line " + std::to_string(line_number));
  if (count < kPointCount) {
    return fail("only " + std::to_string(count) + " values, " + std::to_string(kPointCount) + " expected");
  }
  result.ok = true;
  return result;
}

ReadResult read_plot_file(const std::string& file_name) {
  const FileBytes file = read_regular_file(file_name, kPlotFileLimits.max_bytes);
  if (!file.ok) {
    ReadResult result;
    result.error = file.error;
    return result;
  }
  std::istringstream in(file.bytes);
  return parse_plot_data(in, file_name);
}

}  // namespace graph
