// The output field forms as one table of cases.
#include "base/format.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace console {
namespace {

enum class Form { Int, Fixed, Exp, List };

struct FormCase {
  Form form;
  double value;  // rounded to float (or int32) before formatting
  int w;
  int d;
  const char* expected;
};

std::string format(const FormCase& c) {
  const float v = static_cast<float>(c.value);
  switch (c.form) {
    case Form::Int: return int_field(static_cast<int32_t>(c.value), c.w);
    case Form::Fixed: return fixed_field(v, c.w, c.d);
    case Form::Exp: return exp_field(v, c.w, c.d);
    case Form::List: return list_record({real(v)});
  }
  return {};
}

// The same through the full decimal expansion of the value.
std::string format_exact(const FormCase& c) {
  const float v = static_cast<float>(c.value);
  switch (c.form) {
    case Form::Int: return int_field(static_cast<int32_t>(c.value), c.w);
    case Form::Fixed: return exact::fixed_field(v, c.w, c.d);
    case Form::Exp: return exact::exp_field(v, c.w, c.d);
    case Form::List: return "  " + exact::list_real_form(v);
  }
  return {};
}

constexpr double kInf = std::numeric_limits<double>::infinity();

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
    {Form::Fixed, 0.00000004, 14, 7, "      .0000000"},    // too small to reach the last decimal
    {Form::Fixed, 0.00000006, 14, 7, "      .0000001"},    // rounds up into it
    {Form::Fixed, -0.00000004, 14, 7, "      .0000000"},   // no sign on a rounded zero
    {Form::Fixed, 0.03125, 14, 4, "         .0313"},       // half-up, not half-even
    {Form::Fixed, 0.99996, 14, 4, "        1.0000"},       // carry into the integer part
    {Form::Fixed, 0.99999994, 14, 7, "      .9999999"},
    {Form::Fixed, 1048576.5, 14, 4, "  1048577.0000"},  // 7 digits, half-up on the exact value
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
    {Form::Exp, 1.0e-40, 14, 7, "  .9999946E-40"},       // denormal: 9.99994610e-41 exactly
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

// Values that lie exactly half way between two results of their field go
// away from zero, where round-half-even would mostly go the other way;
// carries that ripple through the digits raise the exponent or widen the
// field, past its width too. Every value here is exact in single precision.
const FormCase kTiesAndCarries[] = {
    {Form::Fixed, 0.5, 4, 0, "  1."},
    {Form::Fixed, 2.5, 4, 0, "  3."},
    {Form::Fixed, -2.5, 4, 0, " -3."},
    {Form::Fixed, 0.125, 4, 2, " .13"},
    {Form::Fixed, -0.625, 4, 2, "-.63"},
    {Form::Fixed, 0.00048828125, 14, 10, "   .0004882813"},  // 2^-11: the tie at the 7th digit
    {Form::Fixed, 1048574.5, 14, 4, "  1048575.0000"},
    {Form::Fixed, 4194302.5, 12, 2, "  4194303.00"},
    {Form::Fixed, 9.999500274658203125, 6, 3, "10.000"},  // 9.9995f carries into a second integer digit
    {Form::Fixed, 9.999500274658203125, 5, 3, "*****"},   // which no longer fits
    {Form::Fixed, 9.99940013885498046875, 5, 3, "9.999"},
    {Form::Fixed, 99999.9921875, 7, 1, "*******"},  // 100000.0
    {Form::Fixed, 99999.9921875, 8, 1, "100000.0"},
    {Form::Exp, 0.25, 10, 1, "    .3E+00"},
    {Form::Exp, 0.0625, 10, 2, "   .63E-01"},
    {Form::Exp, -1048574.5, 14, 7, " -.1048575E+07"},
    {Form::Exp, 9.5, 10, 1, "    .1E+02"},  // the carry raises the exponent
    {Form::Exp, 99.5, 10, 2, "   .10E+03"},
    {Form::List, 1048574.5, 0, 0, "    1048575.0000000"},
    {Form::List, -4194302.5, 0, 0, "   -4194303.0000000"},
    {Form::List, 0.00048828125, 0, 0, "   4.882813E-004"},
    {Form::List, 0.00999999977648258209228515625, 0, 0, "   1.000000E-002"},  // 0.01f carries
};

TEST(FieldForms, TiesGoAwayFromZeroAndCarriesWiden) {
  for (const FormCase& c : kTiesAndCarries) {
    ASSERT_EQ(static_cast<double>(static_cast<float>(c.value)), c.value) << "not a float: " << c.value;
    EXPECT_EQ(format(c), c.expected) << "value " << c.value << " w=" << c.w << " d=" << c.d;
    EXPECT_EQ(format_exact(c), c.expected) << "exact, value " << c.value << " w=" << c.w << " d=" << c.d;
  }
}

// The digits of every field come from the shortest conversion, checked against
// the full expansion where rounding is most fragile: floats next to each
// power of ten (carries that change the exponent), short dyadic values
// (exact ties), and bit patterns of every exponent.
TEST(FieldForms, ShortDigitsAgreeWithTheExactExpansion) {
  std::vector<float> values;
  for (int e = -45; e <= 38; ++e) {
    const float p = static_cast<float>(std::pow(10.0, e));
    float below = p, above = p;
    for (int i = 0; i < 3; ++i) {
      values.push_back(below = std::nextafter(below, 0.0f));
      values.push_back(above = std::nextafter(above, std::numeric_limits<float>::infinity()));
    }
    values.push_back(p);
  }
  std::mt19937 rng(20240611);
  for (int i = 0; i < 1500; ++i) {
    values.push_back(std::ldexp(static_cast<float>(rng() % 4096), static_cast<int>(rng() % 24) - 20));
    const float bits = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (std::isfinite(bits)) values.push_back(bits);
  }
  for (float v : values) {
    for (const float s : {v, -v}) {
      for (int d : {0, 2, 4, 7, 10}) {
        ASSERT_EQ(fixed_field(s, 20, d), exact::fixed_field(s, 20, d)) << std::hexfloat << s << " d=" << d;
        ASSERT_EQ(exp_field(s, 20, d), exact::exp_field(s, 20, d)) << std::hexfloat << s << " d=" << d;
      }
      ASSERT_EQ(list_real_form(s), exact::list_real_form(s)) << std::hexfloat << s;
    }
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
  EXPECT_EQ(list_record({text("         "), real(60.0f), text(" dB")}), "                  60.0000000 dB");
  EXPECT_EQ(list_record({text("Stopband Attenuation     : "), real(40.0f), text(" dB")}),
            " Stopband Attenuation     :         40.0000000 dB");
}

TEST(ListDirected, ItemPastColumn80StartsANewRecord) {
  const auto records = list_records({text(std::string(70, 'x')), real(1.5f)});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], " " + std::string(70, 'x'));
  EXPECT_EQ(records[1], "          1.5000000");
}

}  // namespace
}  // namespace console
