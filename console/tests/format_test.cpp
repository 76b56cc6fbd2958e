// The output field forms as one table of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/format.hpp"

namespace console {
namespace {

// Pins down the exact text, blanks included, that numbers take in output fields and in
// list-directed records. Each table row goes through one dispatcher, which picks the formatter by
// the row's form, and a single test compares the result with the row's expected string. Separate
// tests cover what a row cannot express: NaN, several items joined in one record, and the break
// into a second record.
enum class Form { Int, Fixed, Exp, List };

struct FormCase {
  Form form;
  double value;  // rounded to float (or int32) before formatting
  // Exact field width: shorter results are padded with blanks on the left, and one that does not
  // fit becomes w asterisks, as 100 does at width 2. List rows put 0 here, since that form takes
  // no width.
  int w;
  // Digits after the point, used by the Fixed and Exp forms only.
  int d;
  const char* expected;
};

std::string format(const FormCase& c) {
  // Narrowing comes first, so expected texts follow the nearest float: 99999999.0 becomes 1e8 and
  // prints as 1.000000E+008.
  const float v = static_cast<float>(c.value);
  switch (c.form) {
    // The cast drops any fraction and is undefined outside the int32 range, so Int rows must hold
    // values within it.
    case Form::Int: return int_field(static_cast<int32_t>(c.value), c.w);
    case Form::Fixed: return fixed_field(v, c.w, c.d);
    case Form::Exp: return exp_field(v, c.w, c.d);
    case Form::List: return list_record({real(v)});
  }
  // Reached only by a value outside the four enumerators; the empty string matches no row.
  return {};
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// In the first Fixed row, seven significant digits give 1.234568, a zero fills the seventh
// decimal, and five blanks complete the width of 14. Exp rows put the first significant digit
// right after the point, so 1.0 is .1000000E+01. List rows show zero and magnitudes from 1 to
// below 1e8 in fixed form, the others with an exponent.
const FormCase kCases[] = {
    // integer field
    {Form::Int, 7, 2, 0, " 7"},
    {Form::Int, 100, 2, 0, "**"},
    {Form::Int, -5, 4, 0, "  -5"},
    {Form::Int, 0, 1, 0, "0"},
    {Form::Int, -10, 2, 0, "**"},
    {Form::Int, 1025, 4, 0, "1025"},
    // fixed field: seven significant digits, no digit before the point below 1
    {Form::Fixed, 1.23456789, 14, 7, "     1.2345680"},
    {Form::Fixed, 0.25, 14, 7, "      .2500000"},
    {Form::Fixed, -0.25, 14, 7, "     -.2500000"},
    {Form::Fixed, 60.0, 14, 7, "    60.0000000"},
    {Form::Fixed, 0.0, 14, 7, "      .0000000"},
    {Form::Fixed, 0.6, 14, 7, "      .6000000"},
    {Form::Fixed, -0.1, 14, 7, "     -.1000000"},
    {Form::Fixed, 0.54, 14, 7, "      .5400000"},
    {Form::Fixed, 5.65326, 14, 7, "     5.6532600"},
    {Form::Fixed, 0.0033706, 14, 7, "      .0033706"},
    {Form::Fixed, 0.0001234567, 14, 7, "      .0001235"},  // only the shown positions count
    {Form::Fixed, 0.00000004, 14, 7, "      .0000000"},   // too small to reach the last decimal
    {Form::Fixed, 0.00000006, 14, 7, "      .0000001"},   // rounds up into it
    {Form::Fixed, -0.00000004, 14, 7, "      .0000000"},  // no sign on a rounded zero
    {Form::Fixed, 0.03125, 14, 4, "         .0313"},    // half-up, not half-even
    {Form::Fixed, 0.99996, 14, 4, "        1.0000"},  // carry into the integer part
    {Form::Fixed, 0.99999994, 14, 7, "      .9999999"},
    {Form::Fixed, 1048576.5, 14, 4, "  1048577.0000"},   // 7 digits, half-up on the exact value
    {Form::Fixed, 123456789.0, 14, 7, "**************"},
    {Form::Fixed, 0.5, 8, 4, "   .5000"},
    {Form::Fixed, 1.0e30, 8, 4, "********"},
    {Form::Fixed, kInf, 14, 7, "**************"},
    // exponent field
    {Form::Exp, 0.0123456789, 20, 10, "     .1234568000E-01"},
    {Form::Exp, 123.456, 20, 10, "     .1234560000E+03"},
    {Form::Exp, -0.5, 20, 10, "    -.5000000000E+00"},
    {Form::Exp, 0.0, 20, 10, "     .0000000000E+00"},
    {Form::Exp, 1.0, 14, 7, "  .1000000E+01"},
    {Form::Exp, 0.0, 14, 7, "  .0000000E+00"},
    {Form::Exp, -0.5, 14, 7, " -.5000000E+00"},
    {Form::Exp, 9.9999999e-5, 14, 7, "  .1000000E-03"},  // carry raises the exponent
    {Form::Exp, 1.0e-40, 14, 7, "  .9999946E-40"},     // denormal: 9.99994610e-41 exactly
    {Form::Exp, 3.4028235e38, 14, 7, "  .3402823E+39"},
    {Form::Exp, -kInf, 14, 7, "**************"},
    // whole list-directed records of one real
    {Form::List, 0.5, 0, 0, "   5.000000E-001"},
    {Form::List, 1.5, 0, 0, "          1.5000000"},
    {Form::List, -0.0123, 0, 0, "  -1.230000E-002"},
    {Form::List, 0.0, 0, 0, "           .0000000"},
    {Form::List, -0.0, 0, 0, "           .0000000"},
    {Form::List, 1.0, 0, 0, "          1.0000000"},
    {Form::List, -70.0, 0, 0, "        -70.0000000"},
    {Form::List, 0.012345678, 0, 0, "   1.234568E-002"},
    {Form::List, -0.031830989, 0, 0, "  -3.183099E-002"},
    {Form::List, 99999999.0, 0, 0, "   1.000000E+008"},  // 1e8 after rounding
    {Form::List, 12345678.0, 0, 0, "   12345680.0000000"},
    {Form::List, 1.0e-5, 0, 0, "   1.000000E-005"},  // 9.99999975e-6 carries
    {Form::List, 0.99999994, 0, 0, "   9.999999E-001"},
    {Form::List, 1.0e-30, 0, 0, "   1.000000E-030"},
};

TEST(FieldForms, TableOfCases) {
  for (const FormCase& c : kCases) {
    EXPECT_EQ(format(c), c.expected) << "value " << c.value << " w=" << c.w << " d=" << c.d;
  }
}

TEST(FieldForms, NotFiniteIsNeverSpelledOut) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(fixed_field(nan, 6, 2), "******");
  EXPECT_EQ(exp_field(nan, 6, 2), "******");
  const std::string record = list_record({real(nan)});
  EXPECT_EQ(record.find_first_not_of(" *"), std::string::npos) << record;
}

TEST(ListDirected, ItemsJoinInOneRecord) {
  EXPECT_EQ(list_record({text("Type of Filter:")}), " Type of Filter:");
  EXPECT_EQ(list_record({integer(51)}), "            51");
  // The record's leading blank appears once, before the first item: 1 + 9 text blanks + an 18-wide
  // real field put 18 blanks before 60.0000000.
  EXPECT_EQ(list_record({text("         "), real(60.0f), text(" dB")}),
            "                  60.0000000 dB");
  EXPECT_EQ(list_record({text("Stopband Attenuation     : "), real(40.0f), text(" dB")}),
            " Stopband Attenuation     :         40.0000000 dB");
}

TEST(ListDirected, ItemPastColumn80StartsANewRecord) {
  // The blank and text fill 71 columns; the 18-wide real would end at 89, so it moves whole to the
  // next record.
  const auto records = list_records({text(std::string(70, 'x')), real(1.5f)});
  // Must stop the test on failure, because the next lines index both records.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], " " + std::string(70, 'x'));
  EXPECT_EQ(records[1], "          1.5000000");
}

}  // namespace
}  // namespace console
