// The check of a cascade: pole moduli, the coefficients taken as printed,
// and the edge attenuations with their 0.01 dB tolerance.
#include "iir/cascade_check.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "iir/design_review.hpp"

namespace iir {
namespace {

TEST(CascadeCheck, LargestPoleModulus) {
  struct Row {
    const char* name;
    Biquad section;
    double modulus;
  };
  const Row rows[] = {
      {"conjugate pair", {{1, 0, 0}, {1, -1, 0.81}}, 0.9},
      {"real pair, one outside", {{1, 0, 0}, {1, -2.5, 1}}, 2.0},
      {"real pair far apart", {{1, 0, 0}, {1, 1e8, 1}}, 1e8},
      {"first order", {{1, 1, 0}, {1, -0.5, 0}}, 0.5},
  };
  for (const Row& row : rows)
    EXPECT_NEAR(largest_pole_modulus(row.section), row.modulus, 1e-12 * row.modulus) << row.name;
}

// z^2 + B1 z + B0 with poles 0.9999999 and 0.5 in single precision, which
// printed as -.1500001E+01 and .5000009E+00 puts one pole outside.
TEST(CascadeCheck, TheCoefficientsAreTakenAsPrinted) {
  AnalogueFilter f;
  f.nsec = 1;
  f.sections[0] = {1.0f, 2.0f, 1.0f, 0.5000008940696716f, -1.5000008344650269f, 1.0f};
  EXPECT_LT(largest_pole_modulus({{1, 2, 1}, {1.0, f.sections[0].b1, f.sections[0].b0}}), 1.0);
  Request r;
  r.wp = 1000, r.ws = 2000, r.fs = 10000, r.as = 10, r.ap = 1;
  const std::vector<Biquad> printed = printed_sections(f);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].a[1], -1.500001);
  EXPECT_EQ(printed[0].a[2], 0.5000009);
  const CascadeCheck check = check_cascade(printed, dsp::BandType::lowpass, r);
  ASSERT_EQ(check.unstable.size(), 1u);
  EXPECT_EQ(check.unstable[0].number, 1);
  EXPECT_NEAR(check.unstable[0].modulus, 1.0000002, 1e-9);
  EXPECT_FALSE(check.meets());
}

// The poles of a printed denominator B0 + B1 z + B2 z^2, decided on the
// decimals: one unit in the last printed digit moves a pole from the
// circle to either side of it.
TEST(CascadeCheck, PrintedStabilityIsExactOnTheDecimals) {
  struct Row {
    const char* b0;
    const char* b1;
    const char* b2;
    bool first_order;
    PrintedPoles poles;
    double angle;
  };
  const double pi = std::acos(-1.0);
  const Row rows[] = {
      {".9998410E+00", "-.1999841E+01", ".1000000E+01", false, PrintedPoles::OnCircle, 0.0},
      {".9998411E+00", "-.1999841E+01", ".1000000E+01", false, PrintedPoles::Inside, 0.0},
      {".9998409E+00", "-.1999841E+01", ".1000000E+01", false, PrintedPoles::Outside, 0.0},
      {".9998410E+00", ".1999841E+01", ".1000000E+01", false, PrintedPoles::OnCircle, pi},
      {".1000000E+01", "-.1000000E+01", ".1000000E+01", false, PrintedPoles::OnCircle, pi / 3},
      {"-.1000000E+01", ".5000000E+00", ".1000000E+01", false, PrintedPoles::Outside, 0.0},
      {"-.1000000E+01", ".1000000E+01", ".0000000E+00", true, PrintedPoles::OnCircle, 0.0},
      {".5000000E+00", ".1000000E+01", ".0000000E+00", true, PrintedPoles::Inside, 0.0},
      // A term 30 decades below the others still decides when they cancel.
      {".1000000E-29", "-.1000000E+01", ".1000000E+01", false, PrintedPoles::Inside, 0.0},
      {"-.1000000E-29", "-.1000000E+01", ".1000000E+01", false, PrintedPoles::Outside, 0.0},
      {"****", "-.1000000E+01", ".1000000E+01", false, PrintedPoles::Unreadable, 0.0},
  };
  for (const Row& row : rows) {
    const PrintedStability s = printed_stability({"0", "0", "0", row.b0, row.b1, row.b2}, row.first_order);
    EXPECT_EQ(s.poles, row.poles) << row.b0 << " " << row.b1 << " " << row.b2;
    if (row.poles == PrintedPoles::OnCircle) {
      EXPECT_NEAR(s.angle, row.angle, 1e-12) << row.b0;
    }
  }
}

// (1 + 1/z)/2 has |H| = cos(theta/2): 3.0103 dB at a quarter of the
// sampling frequency, 16.1132 dB at 0.45 of it.
TEST(CascadeCheck, EdgesAreMissedBeyondTheTolerance) {
  const std::vector<Biquad> halfband = {{{0.5, 0.5, 0}, {1, 0, 0}}};
  struct Row {
    float ap, as;
    bool pass_missed, stop_missed;
  };
  const Row rows[] = {{3.0f, 16.13f, true, true}, {3.001f, 16.12f, false, false}};
  for (const Row& row : rows) {
    Request r;
    r.wp = 2500, r.ws = 4500, r.fs = 10000, r.as = row.as, r.ap = row.ap;
    const CascadeCheck check = check_cascade(halfband, dsp::BandType::lowpass, r);
    EXPECT_NEAR(check.log10_peak, 0.0, 1e-12);
    ASSERT_EQ(check.edges.size(), 2u);
    EXPECT_TRUE(check.edges[0].passband);
    EXPECT_NEAR(check.edges[0].attenuation, -20.0 * std::log10(std::cos(M_PI / 4)), 1e-9);
    EXPECT_EQ(check.edges[0].missed, row.pass_missed) << row.ap;
    EXPECT_NEAR(check.edges[1].attenuation, -20.0 * std::log10(std::cos(0.45 * M_PI)), 1e-9);
    EXPECT_EQ(check.edges[1].missed, row.stop_missed) << row.as;
    EXPECT_EQ(check.meets(), !row.pass_missed && !row.stop_missed);
  }
}

// Sections found by fuzzing on which the check's searches stop at their
// guard (see the band check's tests): with AP = 3 dB neither band is
// shown to meet or to miss, and the warnings say so of both the printed
// sections and filter.sos, with no figure taken for a verdict.
TEST(CascadeCheck, ABandTheCheckCouldNotFinishIsNotProved) {
  const std::vector<Biquad> sections = {
      {{2.9205599850137701e204, 2.9205599850137701e-04, 1e-16}, {1.0, -8.2804981639560393e-01, 0.0}},
      {{1.00000002, 2.0, 1.0}, {1.0, -1.5944277108031868e+00, 7.4581479956848540e-01}},
      {{1.0, 2.006, 1.0}, {1.0, -1.5409579673499556e+00, 8.9998291505621919e-01}},
  };
  Request r;
  r.wp = 1000, r.ws = 2000, r.fs = 10000, r.as = 40, r.ap = 3;
  const CascadeCheck check = check_cascade(sections, dsp::BandType::lowpass, r);
  EXPECT_FALSE(check.meets());
  EXPECT_EQ(check.undecided.size(), 2u);
  EXPECT_TRUE(check.inside.empty());
  EXPECT_FALSE(check.missed);
  SosVerdict sos;
  sos.checked = true;
  sos.meets = check.meets();
  sos.check = check;
  const std::vector<std::string> records = warning_records(check, r, sos, "filter.sos");
  const std::vector<std::string> expected = {
      " Warning: the check of the reported sections could not finish the passband from .0000000 to "
      "1000.0000000: not proved to meet the specification (at most 3.0000000 dB asked)",
      " Warning: the check of the reported sections could not finish the stopband from 2000.0000000 to "
      "5000.0000000: not proved to meet the specification (at least 40.0000000 dB asked)",
      " Warning: filter.sos also is not proved to meet the specification: its check could not finish the "
      "passband from .0000000 to 1000.0000000 (at most 3.0000000 dB asked)"};
  EXPECT_EQ(records, expected);
}

// The gain line is always there, and its number is one a double holds.
TEST(CascadeCheck, TheGainLineIsAlwaysUsable) {
  struct Row {
    double log10_peak;
    bool pole_on_circle;
    const char* record;
  };
  const Row rows[] = {
      {-0.5, false, " Overall gain: .3162278E+01 (the sections with this gain are in filter.sos)"},
      {-392.4355, false, " Overall gain: beyond double precision (about 1E+392); use filter.sos"},
      {400.2, false, " Overall gain: beyond double precision (about 1E-400); use filter.sos"},
      {INFINITY, true, " Overall gain: none (the reported sections have a pole on the unit circle)"},
      {NAN, false, " Overall gain: none (the reported sections have no finite gain)"},
  };
  for (const Row& row : rows) {
    CascadeCheck check;
    check.log10_peak = row.log10_peak;
    check.pole_on_circle_in_passband = row.pole_on_circle;
    EXPECT_EQ(overall_gain_record(check, "filter.sos"), row.record);
  }
}

}  // namespace
}  // namespace iir

// The printed fields are read as strtod reads them, whatever their form.
TEST(PrintedFields, AreReadAsStrtodReadsThem) {
  for (const char* text : {".9998410E+00",
                           "-.1999841E+01",
                           "  .1000000E+01",
                           "+.5",
                           "+-1",
                           "-+1",
                           "1e400",
                           "-1e-400",
                           "4.9e-324",
                           "  -0",
                           "0x1p3",
                           "inf",
                           "-nan",
                           "1.2.3",
                           "",
                           " ",
                           "7 ",
                           "\t3",
                           ".",
                           "-",
                           "+",
                           "1E",
                           "1E+",
                           "2.5E-3x",
                           "123456789012345678901234567890"}) {
    const double want = std::strtod(text, nullptr), got = iir::field_value(text);
    EXPECT_TRUE(std::memcmp(&want, &got, sizeof want) == 0 || (std::isnan(want) && std::isnan(got))) << text;
  }
}
