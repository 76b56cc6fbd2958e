#include "graph/text_lines.hpp"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <streambuf>

namespace graph {

bool LineReader::next(std::string& line) {
  line.clear();
  if (!fault_.empty()) return false;
  std::streambuf* buf = in_.rdbuf();
  if (buf == nullptr) return false;
  bool any = false;
  for (;;) {
    // A file buffer throws when the system's read fails (a folder given as
    // the file, an I/O error); that ends the reading like a limit does.
    std::streambuf::int_type c = 0;
    try {
      errno = 0;
      c = buf->sbumpc();
    } catch (const std::exception&) {
      const int why = errno;
      read_failed_ = true;
      fault_ = "cannot be read at line " + std::to_string(line_number_ + 1) +
               (why != 0 ? " (" + std::string(std::strerror(why)) + ")" : std::string());
      return false;
    }
    if (c == std::streambuf::traits_type::eof()) {
      if (!any) return false;
      break;  // a last line without its LF
    }
    any = true;
    if (++bytes_ > limits_.max_bytes) {
      fault_ = "longer than " + std::to_string(limits_.max_bytes) + " bytes (at line " +
               std::to_string(line_number_ + 1) + ")";
      return false;
    }
    const char ch = std::streambuf::traits_type::to_char_type(c);
    if (ch == '\n') break;
    // The CR of a CR LF end does not count against the line's length.
    if (line.size() >= limits_.max_line && !(ch == '\r' && line.size() == limits_.max_line)) {
      fault_ = "line " + std::to_string(line_number_ + 1) + " is longer than " +
               std::to_string(limits_.max_line) + " characters";
      return false;
    }
    line += ch;
  }
  ++line_number_;
  return true;
}

std::string_view trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kSpace);
  return s.substr(first, last - first + 1);
}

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

}  // namespace graph
