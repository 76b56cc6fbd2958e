#include "base/format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace console {
namespace {

// A single-precision value never shows more significant digits than this.
// At 7 digits the shortest digits of every float round as its exact
// expansion does (tools/format_exhaustive.cpp checks each float), so the
// exact fallback below never changes a field; the fallback's test builds
// this file for 10 digits, where some floats need it
// (console/tests/format_fallback_test.cpp).
#ifdef CONSOLE_FORMAT_MAX_DIGITS
constexpr int kMaxDigits = CONSOLE_FORMAT_MAX_DIGITS;
#else
constexpr int kMaxDigits = 7;
#endif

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

// The shortest decimal that reads back as the double, in scientific form,
// its digits padded with zeros. For a double x it lies within half a unit
// in the last place of x, so within 2^-53·x < 1.2 units of its 16th
// significant digit: the digits before that may still differ from the
// exact ones, but only by a carry or a borrow running through them.
constexpr int kShortDigits = 17;
struct ShortDigits {
  char digits[kShortDigits];
  int exp10;
};

ShortDigits shortest_digits(double magnitude) {
  char buffer[32];
  const char* end =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr;
  // buffer: "d.ddde±XX", or "de±XX" for a single digit
  const char* e_pos = static_cast<const char*>(std::memchr(buffer, 'e', end - buffer));
  ShortDigits shortest;
  shortest.digits[0] = buffer[0];
  const int count = e_pos - buffer > 1 ? static_cast<int>(e_pos - buffer) - 1 : 1;
  std::memcpy(shortest.digits + 1, buffer + 2, count - 1);
  std::memset(shortest.digits + count, '0', kShortDigits - count);
  int e = 0;
  std::from_chars(e_pos + 2, end, e);
  shortest.exp10 = (e_pos[1] == '-' ? -e : e) + 1;
  return shortest;
}

// The digits up to this count are trusted to decide a rounding unless
// they run into a possible carry or borrow (see `near_boundary`). The
// sweep tool builds with fewer of them to put the fallback to work.
#ifdef CONSOLE_FORMAT_TRUSTED_DIGITS
constexpr int kTrustedDigits = CONSOLE_FORMAT_TRUSTED_DIGITS;
#else
constexpr int kTrustedDigits = 14;
#endif
static_assert(kTrustedDigits >= kMaxDigits + 2 && kTrustedDigits <= 14,
              "a trusted digit must follow the rounding digit, and the error must stay below the last");

// True when the exact expansion of a positive float has at most 15
// significant digits. The shortest digits are then the exact ones: any
// other decimal of at most 15 digits lies at least 10^-15·x away, far
// beyond their error. With the value m·2^q, m odd: for q >= 0 it is the
// integer m·2^q, for q < 0 the digits are those of m·5^-q (odd, so no
// trailing zero).
bool expansion_is_short(float magnitude) {
  constexpr uint64_t kLimit = 1'000'000'000'000'000u;  // 10^15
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

// Rounding half-up looks at the digit after the kept ones (`next`). The
// result, and the exponent that chose how many digits to keep, can differ
// between the short and the exact digits only if a rounding boundary lies
// between them: half a unit of the kept digits ("4999…"/"5000…" from
// `next` on) or a power of ten ("9999…"/"1000…"). Near such a boundary the
// trusted digits after `next` are all nines or all zeros; anywhere else
// the two lie further apart from it than the error, on the same side.
bool near_boundary(const ShortDigits& shortest, int next) {
  const char* first = shortest.digits + next + 1;
  const char* last = shortest.digits + kTrustedDigits;
  return std::all_of(first, last, [](char c) { return c == '0'; }) ||
         std::all_of(first, last, [](char c) { return c == '9'; });
}

// The value rounded half-up, the digits taken from the shortest
// conversion. Near a rounding boundary (a tie among them) those digits
// settle the result only when they are the whole expansion; otherwise
// the exact expansion decides.
Decimal fast_rounded(float value, Precision p) {
  Decimal dec;
  dec.negative = std::signbit(value);
  if (value == 0.0f) return dec;
  const float magnitude = std::fabs(value);
  const ShortDigits shortest = shortest_digits(static_cast<double>(magnitude));
  const int nsig = p.significant(shortest.exp10);
  // Below half the last position shown. Even if the exact value lay just
  // above a power of ten that the short digits fell below, it would start
  // with a 1 and round to zero as well.
  if (nsig < 0) return dec;
  if (near_boundary(shortest, nsig) && !expansion_is_short(magnitude)) return exact_rounded(value, p);
  std::memcpy(dec.digits, shortest.digits, nsig + 1);
  dec.count = nsig + 1;
  dec.exp10 = shortest.exp10;
  round_half_up(dec, nsig);
  return dec;
}

using Rounder = Decimal (*)(float, Precision);

// Digit i (0-based) of the significand, "0" past the stored digits.
char digit_at(const Decimal& dec, int i) { return i >= 0 && i < dec.count ? dec.digits[i] : '0'; }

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

// One field or list form as a string of its own, by the routine that
// appends it to a record.
template <typename Append, typename... Args>
std::string appended(Append append, Args... args) {
  std::string text;
  append(text, args...);
  return text;
}

}  // namespace

std::string int_field(int32_t value, int w) { return appended(append_int, value, w); }
std::string fixed_field(float value, int w, int d) {
  return appended(append_fixed_field, fast_rounded, value, w, d);
}
std::string exp_field(float value, int w, int d) {
  return appended(append_exp_field, fast_rounded, value, w, d);
}
std::string list_real_form(float value) { return appended(append_list_real, fast_rounded, value); }

namespace exact {
std::string fixed_field(float value, int w, int d) {
  return appended(append_fixed_field, exact_rounded, value, w, d);
}
std::string exp_field(float value, int w, int d) {
  return appended(append_exp_field, exact_rounded, value, w, d);
}
std::string list_real_form(float value) { return appended(append_list_real, exact_rounded, value); }
}  // namespace exact

ListItem text(std::string_view s) { return {ListItem::Kind::Text, std::string(s), 0, 0.0f}; }
ListItem integer(int32_t v) { return {ListItem::Kind::Integer, {}, v, 0.0f}; }
ListItem real(float v) { return {ListItem::Kind::Real, {}, 0, v}; }

std::vector<std::string> list_records(std::initializer_list<ListItem> items) {
  constexpr std::size_t kRecordWidth = 80;
  // Each record starts with its control blank. The strings are built by
  // append alone: GCC 12 at -O3 takes the copies of assign and of
  // operator+(const char*, string&&) for overlapping ones (-Wrestrict).
  std::vector<std::string> records(1);
  records.back().reserve(kRecordWidth);
  records.back().push_back(' ');
  for (const ListItem& item : items) {
    std::string& record = records.back();
    const std::size_t before = record.size();
    append_item(record, item);
    // An item that passes column 80 moves to a record of its own.
    if (before > 1 && record.size() > kRecordWidth) {
      std::string moved(1, ' ');
      moved.append(record, before, std::string::npos);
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
