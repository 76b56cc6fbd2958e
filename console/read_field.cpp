#include "console/read_field.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/format.hpp"

namespace console {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

// The characters of a fixed-width field: the first w of the line, without
// blanks and tabs, up to a comma.
std::string field_chars(std::string_view line, int w) {
  std::string chars;
  for (std::size_t i = 0; i < line.size() && i < static_cast<std::size_t>(w); ++i) {
    const char c = line[i];
    if (c == ',') break;
    if (c == ' ' || c == '\t') continue;
    chars += c;
  }
  return chars;
}

// Optional sign and at least `min_digits` digits; the value saturates far
// beyond the range of a 32-bit integer so that overflow can be seen.
bool parse_integer(std::string_view s, int min_digits, long long& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && is_sign(s[i])) negative = s[i++] == '-';
  if (s.size() - i < static_cast<std::size_t>(min_digits)) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return false;
    if (v < 10'000'000'000LL) v = v * 10 + (s[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

// A real number: sign, digits with at most one point, and an exponent
// introduced by E or D (either case) or by a sign after the mantissa.
// `implied_decimals` < 0 means the value is taken as written; otherwise a
// mantissa without a point has that many decimals. Empty mantissas read
// as zero only when `allow_empty`.
RealRead parse_real(std::string_view s, int implied_decimals, bool allow_empty) {
  RealRead result;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && is_sign(s[i])) negative = s[i++] == '-';
  std::string digits;
  int fraction_digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (is_digit(s[i])) {
      digits += s[i];
      if (point) ++fraction_digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  long long exponent = 0;
  bool has_exponent = false;
  if (i < s.size()) {
    const char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      has_exponent = true;
      ++i;
    } else if (is_sign(c) && (!digits.empty() || point)) {
      has_exponent = true;
    } else {
      result.fault = FieldFault::NotANumber;
      return result;
    }
    // A fixed field accepts an exponent letter without digits (exponent 0);
    // free form needs at least one digit.
    if (!parse_integer(s.substr(i), allow_empty ? 0 : 1, exponent)) {
      result.fault = FieldFault::NotANumber;
      return result;
    }
  }
  if (digits.empty()) {
    if (!allow_empty || has_exponent) result.fault = FieldFault::NotANumber;
    result.value = negative ? -0.0f : 0.0f;
    return result;
  }
  exponent -= point || implied_decimals < 0 ? fraction_digits : implied_decimals;
  // strtof rounds the decimal string once, correctly, to single precision.
  const std::string literal = digits + "e" + std::to_string(exponent);
  errno = 0;
  float value = std::strtof(literal.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) {
    result.fault = FieldFault::OutOfRange;
    return result;
  }
  result.value = negative ? -value : value;
  // The same decimal in double, for a caller that keeps the answer as typed
  // beside its single-precision value (a float's range lies inside it).
  const double typed = std::strtod(literal.c_str(), nullptr);
  result.typed = negative ? -typed : typed;
  return result;
}

// The first free-form item of a line: its text and whether a value stands
// there at all.
FreeRead free_item(std::string_view line) {
  FreeRead read;
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == line.size()) return read;  // Blank
  std::size_t end = i;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ',' && line[end] != '/') {
    ++end;
  }
  read.item = std::string(line.substr(i, end - i));
  // A repeat count r*c stands for c; r* alone supplies no value.
  if (const auto star = read.item.find('*'); star != std::string::npos) {
    long long count = 0;
    const std::string repeat = read.item.substr(0, star);
    if (repeat.empty() || repeat[0] == '+' || repeat[0] == '-' || !parse_integer(repeat, 1, count) ||
        count < 1) {
      read.status = FreeStatus::Fault;
      read.fault = FieldFault::NotANumber;
      return read;
    }
    read.item = read.item.substr(star + 1);
  }
  read.status = read.item.empty() ? FreeStatus::Null : FreeStatus::Value;
  return read;
}

}  // namespace

IntRead read_int_field(std::string_view line, int w) {
  IntRead result;
  const std::string chars = field_chars(line, w);
  long long value = 0;
  if (!parse_integer(chars, 0, value)) {
    result.fault = FieldFault::NotANumber;
  } else if (value > INT32_MAX || value < INT32_MIN) {
    result.fault = FieldFault::OutOfRange;
  } else {
    result.value = static_cast<int32_t>(value);
  }
  return result;
}

RealRead read_fixed_field(std::string_view line, int w, int d) {
  return parse_real(field_chars(line, w), d, true);
}

FreeRead read_free_int(std::string_view line) {
  FreeRead read = free_item(line);
  if (read.status != FreeStatus::Value) return read;
  long long value = 0;
  if (!parse_integer(read.item, 1, value)) {
    read.status = FreeStatus::Fault;
    read.fault = FieldFault::NotANumber;
  } else if (value > INT32_MAX || value < INT32_MIN) {
    read.status = FreeStatus::Fault;
    read.fault = FieldFault::OutOfRange;
  } else {
    read.value = static_cast<double>(value);
  }
  return read;
}

FreeRead read_free_real(std::string_view line) {
  FreeRead read = free_item(line);
  if (read.status != FreeStatus::Value) return read;
  const RealRead real = parse_real(read.item, -1, false);
  if (real.fault != FieldFault::None) {
    read.status = FreeStatus::Fault;
    read.fault = real.fault;
  } else {
    read.value = real.value;
    read.typed = real.typed;
  }
  return read;
}

std::optional<std::string> implied_decimals_notice(std::string_view line, int w, int d, float value) {
  if (d <= 0) return std::nullopt;
  std::string sign, digits;
  bool seen_digit = false;
  for (std::size_t i = 0; i < line.size() && i < static_cast<std::size_t>(w); ++i) {
    const char ch = line[i];
    if (ch == ',') break;
    if (ch == ' ' || ch == '\t') continue;
    if (ch >= '0' && ch <= '9') {
      seen_digit = true;
      if (!(digits.empty() && ch == '0')) digits += ch;
    } else if ((ch == '+' || ch == '-') && !seen_digit && sign.empty()) {
      if (ch == '-') sign.push_back('-');
    } else {
      return std::nullopt;  // a point, an exponent, or no number at all
    }
  }
  if (digits.empty()) return std::nullopt;  // zero reads as zero
  const std::string typed = sign + digits;
  const std::string form = list_real_form(value);
  return "    Read as " + form.substr(std::min(form.find_first_not_of(' '), form.size())) +
         ": a number typed without a point has " + std::to_string(d) + " implied decimals (type " + typed +
         ". for " + typed + ")";
}

}  // namespace console
