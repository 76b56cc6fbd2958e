#include "console/format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace console {
namespace {

// A single-precision value never shows more significant digits than this.
constexpr int kMaxDigits = 7;

// A finite value as sign, significant digits and decimal exponent:
// value = ±0.d1d2d3... × 10^exp10, with d1 != 0 unless the value is zero
// (then `count` is 0). No trailing zero is stored.
struct Decimal {
  bool negative = false;
  int count = 0;
  int exp10 = 0;
  char digits[120];  // room for the whole expansion of any float
  bool is_zero() const { return count == 0; }
  void drop_trailing_zeros() {
    while (count > 0 && digits[count - 1] == '0') --count;
  }
};

// How many significant digits a field keeps of a value whose first digit
// stands at 10^(exp10-1): the positions it shows from there on, at most 7.
// A fixed field shows down to its last decimal, an exponent field its d
// mantissa digits.
struct Precision {
  bool fixed;
  int d;
  int significant(int exp10) const { return std::min(kMaxDigits, fixed ? exp10 + d : d); }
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
  const char* e_pos = std::strchr(buffer, 'e');
  dec.digits[0] = buffer[0];
  dec.count = 1 + std::min(static_cast<int>(e_pos - buffer) - 2, static_cast<int>(sizeof dec.digits) - 1);
  std::memcpy(dec.digits + 1, buffer + 2, dec.count - 1);
  dec.exp10 = std::atoi(e_pos + 1) + 1;
  dec.drop_trailing_zeros();
  return dec;
}

// Rounds half-up (ties away from zero) to `nsig` significant digits.
// nsig = 0 rounds at the position just above the first digit: the result
// is either zero or one unit of that position. A carry out of the first
// digit raises the exponent. Only the digit after the last kept one is
// looked at.
void round_half_up(Decimal& dec, int nsig) {
  if (dec.count <= nsig) return;
  if (nsig < 0) {
    dec.count = 0;
    return;
  }
  const bool up = dec.digits[nsig] >= '5';
  dec.count = nsig;
  if (up) {
    int i = nsig - 1;
    while (i >= 0 && dec.digits[i] == '9') {
      dec.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++dec.digits[i];
    } else {
      dec.digits[0] = '1';
      dec.count = 1;
      ++dec.exp10;
    }
  }
  dec.drop_trailing_zeros();
}

// The value rounded half-up by way of its whole expansion.
Decimal exact_rounded(float value, Precision p) {
  Decimal dec = exact_decimal(value);
  round_half_up(dec, p.significant(dec.exp10));
  return dec;
}

// The first 17 significant digits of a positive double, correctly rounded
// from its exact value, and the exponent of that rounded form.
// The sweep tool builds with fewer of them to put the fallback to work.
#ifdef CONSOLE_FORMAT_LEADING_DIGITS
constexpr int kLeadingDigits = CONSOLE_FORMAT_LEADING_DIGITS;
#else
constexpr int kLeadingDigits = 17;
#endif
static_assert(kLeadingDigits > kMaxDigits, "the digit after the kept ones must be among them");
struct Leading {
  char digits[kLeadingDigits];
  int exp10;
};

Leading leading_digits(double magnitude) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                 kLeadingDigits - 1).ptr;
  // buffer: "d.dddddddddddddddde±XX"
  Leading lead;
  lead.digits[0] = buffer[0];
  std::memcpy(lead.digits + 1, buffer + 2, kLeadingDigits - 1);
  const char* exponent = buffer + kLeadingDigits + 2;
  int e = 0;
  std::from_chars(exponent + 1, end, e);
  lead.exp10 = (*exponent == '-' ? -e : e) + 1;
  return lead;
}

// True when the exact expansion of a positive float has no more
// significant digits than the leading digits hold, so that they are the
// whole of it. With the value m·2^q, m odd: for q >= 0 it is the integer
// m·2^q, for q < 0 the digits are those of m·5^-q (odd, so no trailing
// zero).
bool expansion_fits_leading(float magnitude) {
  constexpr uint64_t kLimit = [] {
    uint64_t p = 1;
    for (int i = 0; i < kLeadingDigits; ++i) p *= 10;
    return p;
  }();
  int q = 0;
  const float fraction = std::frexp(magnitude, &q);
  uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 24));
  q -= 24;
  while ((m & 1) == 0) {
    m >>= 1;
    ++q;
  }
  if (q >= 0) return q <= 39 && (m << q) < kLimit;
  for (int s = -q; s > 0; --s) {
    if (m > kLimit / 5) return false;
    m *= 5;
  }
  return m < kLimit;
}

bool zeros_from(const Leading& lead, int i) {
  return std::all_of(lead.digits + i, lead.digits + kLeadingDigits, [](char c) { return c == '0'; });
}

// The leading digits are a correct rounding of the exact ones, so they
// differ from them only by a carry out of the digits dropped after the
// last. Rounding half-up looks at the digit after the kept ones (`next`);
// a carry changes that decision only where it turned a 4 there into a 5
// or ran further up, and then the leading digits from `next` on read
// "5000…" or "0000…". A carry out of the first digit leaves "1000…" and
// has raised the exponent too, which matters even with no digit kept.
// Only in these cases are the leading digits not proof of the result.
bool may_hide_carry(const Leading& lead, int next) {
  if (zeros_from(lead, 1)) return true;
  return zeros_from(lead, lead.digits[next] == '5' ? next + 1 : next);
}

// The value rounded half-up, the digits taken from a 17-digit correctly
// rounded conversion. Where those digits might not decide the rounding
// (on a tie or a carry into the kept digits) and are not the whole
// expansion, the exact expansion decides.
Decimal fast_rounded(float value, Precision p) {
  Decimal dec;
  dec.negative = std::signbit(value);
  if (value == 0.0f) return dec;
  const float magnitude = std::fabs(value);
  const Leading lead = leading_digits(static_cast<double>(magnitude));
  const int nsig = p.significant(lead.exp10);
  if (nsig < 0) return dec;  // the value lies below half the last position shown
  if (may_hide_carry(lead, nsig) && !expansion_fits_leading(magnitude)) return exact_rounded(value, p);
  std::memcpy(dec.digits, lead.digits, nsig + 1);
  dec.count = nsig + 1;
  dec.exp10 = lead.exp10;
  round_half_up(dec, nsig);
  return dec;
}

using Rounder = Decimal (*)(float, Precision);

// Digit i (0-based) of the significand, "0" past the stored digits.
char digit_at(const Decimal& dec, int i) {
  return i >= 0 && i < dec.count ? dec.digits[i] : '0';
}

// One field appended to a text: w columns, filled from the left once the
// length of its characters is known, right-aligned, or w asterisks when
// they need more.
class FieldText {
 public:
  FieldText(std::string& text, int length, int w) : text_(text), next_(text.size()), end_(text.size() + w) {
    text.append(w, length <= w ? ' ' : '*');
    next_ += length <= w ? w - length : w;
  }
  void put(char c) {
    if (next_ < end_) text_[next_++] = c;
  }
  void put_digits(int value, int min_digits) {
    char buffer[12];
    const int n = static_cast<int>(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
    for (int i = n; i < min_digits; ++i) put('0');
    for (int i = 0; i < n; ++i) put(buffer[i]);
  }

 private:
  std::string& text_;
  std::size_t next_;
  std::size_t end_;
};

int digit_count(int value) {
  int n = 1;
  for (; value >= 10; value /= 10) ++n;
  return n;
}

bool shows_minus(const Decimal& dec) { return dec.negative && !dec.is_zero(); }

// [-]iii.ddd with `d` decimals in w columns; "." and the decimals alone
// when the integer part is zero.
void append_fixed(std::string& text, const Decimal& dec, int d, int w) {
  const bool minus = shows_minus(dec);
  FieldText out(text, minus + std::max(dec.exp10, 0) + 1 + d, w);
  if (minus) out.put('-');
  for (int i = 0; i < dec.exp10; ++i) out.put(digit_at(dec, i));
  out.put('.');
  for (int i = 0; i < d; ++i) out.put(digit_at(dec, dec.exp10 + i));
}

// The exponent's sign and at least `min_digits` digits.
void put_exponent(FieldText& out, int e, int min_digits) {
  out.put(e < 0 ? '-' : '+');
  out.put_digits(std::abs(e), min_digits);
}

int exponent_length(int e, int min_digits) { return 1 + std::max(digit_count(std::abs(e)), min_digits); }

void append_fixed_field(std::string& text, Rounder rounded, float value, int w, int d) {
  if (!std::isfinite(value)) {
    text.append(w, '*');
    return;
  }
  append_fixed(text, rounded(value, {true, d}), d, w);
}

void append_exp_field(std::string& text, Rounder rounded, float value, int w, int d) {
  if (!std::isfinite(value)) {
    text.append(w, '*');
    return;
  }
  const Decimal dec = rounded(value, {false, d});
  const int e = dec.is_zero() ? 0 : dec.exp10;
  // Beyond two exponent digits the letter gives way to the third digit.
  const bool wide_exponent = std::abs(e) > 99;
  const bool minus = shows_minus(dec);
  FieldText out(text, minus + 1 + d + (wide_exponent ? exponent_length(e, 3) : 1 + exponent_length(e, 2)), w);
  if (minus) out.put('-');
  out.put('.');
  for (int i = 0; i < d; ++i) out.put(digit_at(dec, i));
  if (!wide_exponent) out.put('E');
  put_exponent(out, e, wide_exponent ? 3 : 2);
}

void append_list_real(std::string& text, Rounder rounded, float value) {
  if (!std::isfinite(value)) {
    text.append(14, '*');
    return;
  }
  const Decimal dec = rounded(value, {false, kMaxDigits});
  // 1 <= |v| < 1e8 after rounding means 1..8 integer digits.
  if (dec.is_zero() || (dec.exp10 >= 1 && dec.exp10 <= 8)) {
    append_fixed(text, dec, 7, 17);
    return;
  }
  const bool minus = shows_minus(dec);
  const int e = dec.exp10 - 1;
  FieldText out(text, minus + 8 + 1 + exponent_length(e, 3), 14);
  if (minus) out.put('-');
  out.put(digit_at(dec, 0));
  out.put('.');
  for (int i = 1; i <= 6; ++i) out.put(digit_at(dec, i));
  out.put('E');
  put_exponent(out, e, 3);
}

void append_int(std::string& text, int32_t value, int w) {
  char buffer[12];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  FieldText out(text, static_cast<int>(end - buffer), w);
  for (const char* c = buffer; c != end; ++c) out.put(*c);
}

// The piece of a list-directed record that one item adds.
void append_item(std::string& text, const ListItem& item) {
  switch (item.kind) {
    case ListItem::Kind::Text: text += item.text; break;
    case ListItem::Kind::Integer:
      text += ' ';
      append_int(text, item.integer, 12);
      break;
    case ListItem::Kind::Real:
      text += ' ';
      append_list_real(text, fast_rounded, item.real);
      break;
  }
}

}  // namespace

std::string int_field(int32_t value, int w) {
  std::string text;
  append_int(text, value, w);
  return text;
}

std::string fixed_field(float value, int w, int d) {
  std::string text;
  append_fixed_field(text, fast_rounded, value, w, d);
  return text;
}

std::string exp_field(float value, int w, int d) {
  std::string text;
  append_exp_field(text, fast_rounded, value, w, d);
  return text;
}

std::string list_real_form(float value) {
  std::string text;
  append_list_real(text, fast_rounded, value);
  return text;
}

namespace exact {
std::string fixed_field(float value, int w, int d) {
  std::string text;
  append_fixed_field(text, exact_rounded, value, w, d);
  return text;
}

std::string exp_field(float value, int w, int d) {
  std::string text;
  append_exp_field(text, exact_rounded, value, w, d);
  return text;
}

std::string list_real_form(float value) {
  std::string text;
  append_list_real(text, exact_rounded, value);
  return text;
}
}  // namespace exact

ListItem text(std::string_view s) { return {ListItem::Kind::Text, std::string(s), 0, 0.0f}; }
ListItem integer(int32_t v) { return {ListItem::Kind::Integer, {}, v, 0.0f}; }
ListItem real(float v) { return {ListItem::Kind::Real, {}, 0, v}; }

std::vector<std::string> list_records(std::initializer_list<ListItem> items) {
  constexpr std::size_t kRecordWidth = 80;
  std::vector<std::string> records(1);
  records.back().reserve(kRecordWidth);
  records.back() = " ";
  for (const ListItem& item : items) {
    std::string& record = records.back();
    const std::size_t before = record.size();
    append_item(record, item);
    // An item that passes column 80 moves to a record of its own.
    if (before > 1 && record.size() > kRecordWidth) {
      std::string moved = " " + record.substr(before);
      record.resize(before);
      records.push_back(std::move(moved));
    }
  }
  return records;
}

std::string list_record(std::initializer_list<ListItem> items) {
  return std::move(list_records(items).front());
}

}  // namespace console
