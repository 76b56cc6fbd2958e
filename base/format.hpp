// Output field forms shared by every program of the suite.
//
// All reals are single precision. A value is shown with at most 7
// significant digits: its exact binary value is expanded in decimal and
// rounded half-up (a tie goes away from zero), which printf's
// round-half-to-even does not give. Every field that is too narrow for its
// value, and every value that is not finite, is filled with asterisks.
//
// The digits come from the shortest decimal that reads back as the value;
// the full expansion is computed only for the rare value whose shortest
// digits do not settle the half-up rounding.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Integer field of width w: right-aligned decimal digits, "-" directly
// before a negative value, asterisks when the digits do not fit.
std::string int_field(int32_t value, int w);

// Fixed field of width w with d decimals: [-]digits.dddd, no digit before
// the point when the integer part is zero (".2500000").
std::string fixed_field(float value, int w, int d);

// Exponent field of width w with d mantissa digits: [-].ddddE+ee, the
// mantissa in [0.1, 1).
std::string exp_field(float value, int w, int d);

// One item of a list-directed output statement.
struct ListItem {
  enum class Kind { Text, Integer, Real };
  Kind kind;
  std::string text;
  int32_t integer = 0;
  float real = 0.0f;
};
ListItem text(std::string_view s);
ListItem integer(int32_t v);
ListItem real(float v);

// The list-directed form of a real item without its separating blank:
// 7 decimals right-aligned in 17 columns for zero and 1 <= |v| < 1e8,
// otherwise d.ddddddE+eee right-aligned in 14 columns.
std::string list_real_form(float value);

// The records of one list-directed output statement: normally exactly one,
// starting with its blank; an item that would pass column 80 starts a new
// record.
std::vector<std::string> list_records(std::initializer_list<ListItem> items);
// The same, for the usual case of one record.
std::string list_record(std::initializer_list<ListItem> items);

// The real fields taken through the full decimal expansion of every value:
// the slow reference that the fields above must match character for
// character.
namespace exact {
std::string fixed_field(float value, int w, int d);
std::string exp_field(float value, int w, int d);
std::string list_real_form(float value);
}  // namespace exact

}  // namespace console
