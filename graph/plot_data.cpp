#include "graph/plot_data.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <optional>

namespace graph {
namespace {

std::string_view trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kSpace);
  return s.substr(first, last - first + 1);
}

// One decimal number filling the whole field, or nothing. The value is
// returned in double; "inf" and "nan" are returned as such so that the
// caller can name them as not finite.
std::optional<double> parse_number(std::string_view field) {
  std::string text(field);
  for (char& c : text) {
    if (c == 'D' || c == 'd') c = 'E';  // Fortran double-precision exponent
  }
  std::size_t start = 0;
  if (!text.empty() && text[0] == '+') {
    start = 1;  // from_chars takes no plus sign; a second sign stays an error
    if (text.size() == 1 || text[1] == '+' || text[1] == '-') return std::nullopt;
  }
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  double value = 0.0;
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (end != last) return std::nullopt;
  if (ec == std::errc::invalid_argument) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // The pattern is a valid number beyond double: strtod tells overflow
    // (+-HUGE_VAL, caught later as not finite) from underflow (zero). The
    // program never sets a locale, so the decimal point is '.'.
    value = std::strtod(first, nullptr);
  }
  return value;
}

std::string quoted(std::string_view s) {
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  out += s.substr(0, kShown);
  if (s.size() > kShown) out += "...";
  out += "\"";
  return out;
}

}  // namespace

std::string data_file_name(std::string_view plot_name) {
  return std::string(plot_name) + ".DAT";
}

ReadResult parse_plot_data(std::istream& in, std::string_view file_name) {
  ReadResult result;
  const std::string name(file_name);
  auto fail = [&](const std::string& fault) {
    result.ok = false;
    result.error = name + ": " + fault;
    return result;
  };

  int32_t count = 0;
  int32_t line_number = 0;
  int32_t first_blank_line = 0;  // first of a run of blank lines not yet followed by a value
  std::string line;
  while (std::getline(in, line)) {
    ++line_number;
    const std::string_view field = trim(line);
    if (field.empty()) {
      if (first_blank_line == 0) first_blank_line = line_number;
      continue;
    }
    if (first_blank_line != 0) {
      return fail("line " + std::to_string(first_blank_line) + " is empty, a number was expected");
    }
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
      return fail("line " + std::to_string(line_number) + " holds a value that is not finite: " +
                  quoted(field));
    }
    result.curve[static_cast<std::size_t>(count)] = stored;
    ++count;
  }
  if (in.bad()) return fail("read error after line " + std::to_string(line_number));
  if (count < kPointCount) {
    return fail("only " + std::to_string(count) + " values, " + std::to_string(kPointCount) +
                " expected");
  }
  result.ok = true;
  return result;
}

ReadResult read_plot_file(const std::string& file_name) {
  std::ifstream in(file_name, std::ios::binary);
  if (!in) {
    ReadResult result;
    result.error = file_name + ": cannot be opened (" + std::strerror(errno) + ")";
    return result;
  }
  return parse_plot_data(in, file_name);
}

}  // namespace graph
