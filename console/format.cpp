#include "console/format.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace console {
namespace {

// A finite value as sign, significant digits and decimal exponent:
// value = ±0.d1d2d3... × 10^exp10, with d1 != 0 unless the value is zero
// (then `digits` is empty).
struct Decimal {
  bool negative = false;
  std::string digits;
  int exp10 = 0;
  bool is_zero() const { return digits.empty(); }
};

// The exact decimal expansion of a single-precision value. A float is a
// dyadic rational, so its expansion is finite: at most 112 significant
// digits (the smallest denormal has 105), which "%.150e" prints exactly.
Decimal exact_decimal(float value) {
  Decimal dec;
  dec.negative = std::signbit(value);
  if (value == 0.0f) return dec;
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%.150e", std::fabs(static_cast<double>(value)));
  // buffer: "d.ddd...e±XX"
  std::string s(buffer);
  const auto e_pos = s.find('e');
  dec.digits = s.substr(0, 1) + s.substr(2, e_pos - 2);
  dec.exp10 = std::atoi(s.c_str() + e_pos + 1) + 1;
  while (!dec.digits.empty() && dec.digits.back() == '0') dec.digits.pop_back();
  return dec;
}

// Rounds half-up (ties away from zero) to `nsig` significant digits.
// nsig = 0 rounds at the position just above the first digit: the result
// is either zero or one unit of that position. A carry out of the first
// digit raises the exponent.
Decimal round_half_up(Decimal dec, int nsig) {
  if (dec.is_zero() || static_cast<int>(dec.digits.size()) <= nsig) return dec;
  if (nsig < 0) {
    dec.digits.clear();
    return dec;
  }
  const bool up = dec.digits[nsig] >= '5';
  dec.digits.resize(nsig);
  if (up) {
    int i = nsig - 1;
    while (i >= 0 && dec.digits[i] == '9') {
      dec.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++dec.digits[i];
    } else {
      dec.digits.insert(dec.digits.begin(), '1');
      dec.digits.pop_back();
      if (nsig == 0) dec.digits = "1";
      ++dec.exp10;
    }
  }
  while (!dec.digits.empty() && dec.digits.back() == '0') dec.digits.pop_back();
  return dec;
}

// Digit i (0-based) of the significand, "0" past the stored digits.
char digit_at(const Decimal& dec, int i) {
  return i >= 0 && i < static_cast<int>(dec.digits.size()) ? dec.digits[i] : '0';
}

std::string right_align(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return std::string(w, '*');
  return std::string(w - s.size(), ' ') + s;
}

std::string with_sign(const Decimal& dec, std::string body) {
  return dec.negative && !dec.is_zero() ? "-" + body : body;
}

// [-]iii.ddd with `d` decimals; "." and the decimals alone when the integer
// part is zero.
std::string fixed_body(const Decimal& dec, int d) {
  std::string body;
  for (int i = 0; i < dec.exp10; ++i) body += digit_at(dec, i);
  body += '.';
  for (int i = 0; i < d; ++i) body += digit_at(dec, dec.exp10 + i);
  return with_sign(dec, body);
}

std::string exponent_digits(int e, int width) {
  std::string digits = std::to_string(std::abs(e));
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return (e < 0 ? "-" : "+") + digits;
}

}  // namespace

std::string int_field(int32_t value, int w) {
  return right_align(std::to_string(value), w);
}

std::string fixed_field(float value, int w, int d) {
  if (!std::isfinite(value)) return std::string(w, '*');
  Decimal dec = exact_decimal(value);
  // The field shows digit positions from the first significant digit
  // (10^(exp10-1)) down to the last decimal (10^-d): exp10 + d of them.
  const int shown = dec.exp10 + d;
  dec = round_half_up(dec, std::min(7, shown));
  return right_align(fixed_body(dec, d), w);
}

std::string exp_field(float value, int w, int d) {
  if (!std::isfinite(value)) return std::string(w, '*');
  Decimal dec = round_half_up(exact_decimal(value), std::min(7, d));
  std::string body = ".";
  for (int i = 0; i < d; ++i) body += digit_at(dec, i);
  const int e = dec.is_zero() ? 0 : dec.exp10;
  // Beyond two exponent digits the letter gives way to the third digit.
  body += std::abs(e) > 99 ? exponent_digits(e, 3) : "E" + exponent_digits(e, 2);
  return right_align(with_sign(dec, body), w);
}

std::string list_real_form(float value) {
  if (!std::isfinite(value)) return std::string(14, '*');
  const Decimal dec = round_half_up(exact_decimal(value), 7);
  // 1 <= |v| < 1e8 after rounding means 1..8 integer digits.
  if (dec.is_zero() || (dec.exp10 >= 1 && dec.exp10 <= 8)) {
    return right_align(fixed_body(dec, 7), 17);
  }
  std::string body(1, digit_at(dec, 0));
  body += '.';
  for (int i = 1; i <= 6; ++i) body += digit_at(dec, i);
  body += "E" + exponent_digits(dec.exp10 - 1, 3);
  return right_align(with_sign(dec, body), 14);
}

ListItem text(std::string_view s) { return {ListItem::Kind::Text, std::string(s), 0, 0.0f}; }
ListItem integer(int32_t v) { return {ListItem::Kind::Integer, {}, v, 0.0f}; }
ListItem real(float v) { return {ListItem::Kind::Real, {}, 0, v}; }

std::vector<std::string> list_records(std::initializer_list<ListItem> items) {
  constexpr std::size_t kRecordWidth = 80;
  std::vector<std::string> records{" "};
  for (const ListItem& item : items) {
    std::string piece;
    switch (item.kind) {
      case ListItem::Kind::Text: piece = item.text; break;
      case ListItem::Kind::Integer: piece = " " + right_align(std::to_string(item.integer), 12); break;
      case ListItem::Kind::Real: piece = " " + list_real_form(item.real); break;
    }
    if (records.back().size() > 1 && records.back().size() + piece.size() > kRecordWidth) {
      records.emplace_back(" ");
    }
    records.back() += piece;
  }
  return records;
}

std::string list_record(std::initializer_list<ListItem> items) {
  return list_records(items).front();
}

}  // namespace console
