// Reading answers: fixed-width fields and free form, as tables of cases.
#include "console/read_field.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace console {
namespace {

// The value is compared only where fault is None, so the 0 in a NotANumber row asserts nothing
// about what the reader leaves there.
struct IntCase {
  const char* line;
  // Columns taken from the left of the line. A shorter line is accepted as it is: "-42" in 5
  // columns reads -42.
  int w;
  int32_t value;
  FieldFault fault;
};

TEST(IntegerField, TableOfCases) {
  const IntCase cases[] = {
      {"", 1, 0, FieldFault::None},
      {"12", 1, 1, FieldFault::None},  // only the first column counts
      {" 3", 1, 0, FieldFault::None},  // the blank is ignored, nothing else remains
      {"123456", 5, 12345, FieldFault::None},
      {"1 2", 5, 12, FieldFault::None},  // blanks inside the field are ignored
      {"\t7", 5, 7, FieldFault::None},
      {"-42", 5, -42, FieldFault::None},
      {"+8", 5, 8, FieldFault::None},
      {"12,34", 5, 12, FieldFault::None},  // a comma ends the field
      {"x", 1, 0, FieldFault::NotANumber},
      {"12a", 5, 0, FieldFault::NotANumber},
      {"1.5", 5, 0, FieldFault::NotANumber},
      {"3abc", 1, 3, FieldFault::None},  // past the field: ignored
  };
  for (const IntCase& c : cases) {
    const IntRead r = read_int_field(c.line, c.w);
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the quoted line
    // tells which row failed.
    EXPECT_EQ(r.fault, c.fault) << '"' << c.line << '"';
    if (c.fault == FieldFault::None) {
      EXPECT_EQ(r.value, c.value) << '"' << c.line << '"';
    }
  }
}

struct RealCase {
  const char* line;
  int w;
  // Decimals implied when no point is typed: with d = 7, "25" reads as 25 * 10^-7 = 0.0000025. A
  // typed point overrides them.
  int d;
  double value;  // compared after rounding to float
  FieldFault fault;
};

TEST(FixedField, TableOfCases) {
  // The width cuts before the decimals are placed: 14 columns of "1234567890123456" leave
  // 12345678901234, and 7 implied decimals make that 1234567.8901234. An exponent then scales the
  // result, so "25E1" is 0.0000025 * 10. 1.0E99 would fit a double but lies beyond the largest
  // float, about 3.4E38, hence OutOfRange.
  const RealCase cases[] = {
      {"0.25", 14, 7, 0.25, FieldFault::None},
      {".25", 14, 7, 0.25, FieldFault::None},
      {"25.", 14, 7, 25.0, FieldFault::None},
      {"25", 14, 7, 0.0000025, FieldFault::None},  // last d digits are decimals
      {"60", 14, 7, 0.000006, FieldFault::None},
      {"2.5E1", 14, 7, 25.0, FieldFault::None},
      {"2.5d1", 14, 7, 25.0, FieldFault::None},
      {"25E1", 14, 7, 0.000025, FieldFault::None},  // implied decimals even with an exponent
      {"2.5+1", 14, 7, 25.0, FieldFault::None},     // a sign after digits starts an exponent
      {"2.5-1", 14, 7, 0.25, FieldFault::None},
      {"-3", 14, 7, -0.0000003, FieldFault::None},
      {"- 0. 5", 14, 7, -0.5, FieldFault::None},
      {"", 14, 7, 0.0, FieldFault::None},
      {"   ", 14, 7, 0.0, FieldFault::None},
      {".", 14, 7, 0.0, FieldFault::None},
      {"0.3,0.4", 14, 7, 0.3, FieldFault::None},
      {"1234567890123456", 14, 7, 1234567.8901234, FieldFault::None},  // 14 columns
      {"25", 15, 9, 2.5e-8, FieldFault::None},
      {"0.25", 15, 9, 0.25, FieldFault::None},
      {"abc", 14, 7, 0.0, FieldFault::NotANumber},
      {"1.2.3", 14, 7, 0.0, FieldFault::NotANumber},
      {"0.25x", 14, 7, 0.0, FieldFault::NotANumber},
      {"E5", 14, 7, 0.0, FieldFault::NotANumber},
      {"1.0E99", 14, 7, 0.0, FieldFault::OutOfRange},
  };
  for (const RealCase& c : cases) {
    const RealRead r = read_fixed_field(c.line, c.w, c.d);
    EXPECT_EQ(r.fault, c.fault) << '"' << c.line << '"';
    if (c.fault == FieldFault::None) {
      // The comparison is exact, so the reader must return the float nearest to the typed decimal:
      // 0.3 as a double would not equal 0.3 rounded to float.
      EXPECT_EQ(r.value, static_cast<float>(c.value)) << '"' << c.line << '"';
    }
  }
}

struct FreeCase {
  const char* line;
  bool integer;
  // Blank means the line holds nothing but blanks or tabs; Null means a separator, or a repeat
  // count such as "2*", stands where a value was expected.
  FreeStatus status;
  double value;
};

// A field typed without a point or exponent whose implied decimals change
// its value is told how it was read.
TEST(FixedField, ImpliedDecimalsAreToldWhenTheyChangeTheValue) {
  struct Row {
    const char* line;
    int d;
    const char* notice;  // nullptr: none
  };
  // The notice quotes the field without its blanks and only up to a comma: "12,3" gives 12 * 10^-7
  // = 1.2E-006 and suggests "12.". Zero and an empty field stay 0 under any scaling, and d = 0
  // scales by 1, so these rows expect no notice.
  const Row rows[] = {
      {"1", 9,
       "    Read as 1.000000E-009: a number typed without a point has 9 implied decimals (type 1. for 1)"},
      {"54", 7,
       "    Read as 5.400000E-006: a number typed without a point has 7 implied decimals (type 54. for 54)"},
      {" -5 ", 7,
       "    Read as -5.000000E-007: a number typed without a point has 7 implied decimals (type -5. for -5)"},
      {"12,3", 7,
       "    Read as 1.200000E-006: a number typed without a point has 7 implied decimals (type 12. for 12)"},
      {"54.", 7, nullptr},
      {"5E1", 7, nullptr},
      {"0", 7, nullptr},
      {"", 7, nullptr},
      {"54", 0, nullptr},
  };
  for (const Row& row : rows) {
    // The field is read first because the notice prints the value that came out; both calls need
    // the same line, width and d to describe the same reading.
    const RealRead read = read_fixed_field(row.line, 14, row.d);
    const std::optional<std::string> notice = implied_decimals_notice(row.line, 14, row.d, read.value);
    // A null pointer must not reach the string comparison below, so rows without a notice take
    // their own branch.
    if (row.notice == nullptr) {
      EXPECT_FALSE(notice.has_value()) << row.line;
    } else {
      // A missing notice becomes an empty string and fails as a plain mismatch, where value()
      // would throw.
      EXPECT_EQ(notice.value_or(""), row.notice) << row.line;
    }
  }
}

TEST(FreeForm, TableOfCases) {
  // Text after a blank is ignored, but a letter touching the number is a fault: compare "  1.0e3
  // ignored" with "12x". The integer reader refuses "1e3" although its value is whole, and
  // 99999999999 exceeds the 32-bit limit of 2147483647.
  const FreeCase cases[] = {
      {"1000", false, FreeStatus::Value, 1000.0},  {"1000.0", false, FreeStatus::Value, 1000.0},
      {"1.0E3", false, FreeStatus::Value, 1000.0}, {"  1.0e3 ignored", false, FreeStatus::Value, 1000.0},
      {"2.5,7", false, FreeStatus::Value, 2.5},    {"-0.1", false, FreeStatus::Value, -0.1},
      {".5", false, FreeStatus::Value, 0.5},       {"3*40", false, FreeStatus::Value, 40.0},  // repeat count
      {"", false, FreeStatus::Blank, 0.0},         {"   \t ", false, FreeStatus::Blank, 0.0},
      {",", false, FreeStatus::Null, 0.0},         {" / 5", false, FreeStatus::Null, 0.0},
      {"2*", false, FreeStatus::Null, 0.0},        {"abc", false, FreeStatus::Fault, 0.0},
      {"1.0E", false, FreeStatus::Fault, 0.0},     {"12x", false, FreeStatus::Fault, 0.0},
      {"1e99", false, FreeStatus::Fault, 0.0},     {"1", true, FreeStatus::Value, 1.0},
      {" 4 more", true, FreeStatus::Value, 4.0},   {"-2", true, FreeStatus::Value, -2.0},
      {"1.5", true, FreeStatus::Fault, 0.0},  // the menu choice is an integer
      {"1e3", true, FreeStatus::Fault, 0.0},       {"99999999999", true, FreeStatus::Fault, 0.0},
      {",", true, FreeStatus::Null, 0.0},
  };
  for (const FreeCase& c : cases) {
    const FreeRead r = c.integer ? read_free_int(c.line) : read_free_real(c.line);
    EXPECT_EQ(r.status, c.status) << '"' << c.line << '"';
    if (c.status == FreeStatus::Value) {
      // Only real rows are rounded to float first; integers are compared unrounded, since a float
      // cannot hold every integer above 16777216.
      EXPECT_EQ(r.value, c.integer ? c.value : static_cast<float>(c.value)) << '"' << c.line << '"';
    }
  }
}

}  // namespace
}  // namespace console
