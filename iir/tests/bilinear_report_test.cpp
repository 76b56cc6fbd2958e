/*
 * Checks the digital sections that complete Chebyshev designs produce, and the text layout of the
 * coefficient report. The first test relies on where the bilinear transform puts the zeros of each
 * band type, which fixes exact relations between numerator coefficients whatever the gain. The
 * second formats a hand-filled filter, so its expected lines depend on no design.
 */
#include <gtest/gtest.h>

#include "design_cases.hpp"
#include "iir/bilinear.hpp"
#include "iir/chebyshev_prototype.hpp"
#include "iir/report.hpp"

namespace iir {
namespace {

using testing::kChebyshevCases;

// The exact structure every reported section must have, by type.
TEST(BilinearTransform, StructuralIdentitiesOfEveryType) {
  for (const auto& [c, order] : kChebyshevCases) {
    const DesignOutcome out = testing::run_design(c, kChebyshev);
    ASSERT_EQ(out.status, DesignStatus::Ok) << c.name;
    ASSERT_EQ(out.n, order) << c.name;
    const bool band = dsp::is_band(c.type);
    // Rounds up to count the real pole's row of an odd order: 5 gives 3 and 4 gives 2. Band
    // designs have as many sections as the order instead.
    const int32_t m = (order + 1) / 2;
    ASSERT_EQ(out.filter.nsec, band ? order : m) << c.name;
    for (int32_t i = 0; i < out.filter.nsec; ++i) {
      const Section& s = out.filter.sections[i];
      // Only a lowpass or highpass of odd order has a first-order section, and it comes first.
      const bool first_order = !band && order % 2 == 1 && i == 0;
      SCOPED_TRACE(::testing::Message() << c.name << " section " << i + 1);
      if (first_order) {
        EXPECT_EQ(s.b1, 1.0f);
        EXPECT_EQ(s.b2, 0.0f);
        EXPECT_EQ(s.a2, 0.0f);
        // The single zero is at z = -1 for a lowpass, giving a0 (1 + z), and at z = 1 for a
        // highpass, giving a0 (1 - z).
        EXPECT_EQ(s.a1, c.type == dsp::BandType::lowpass ? s.a0 : -s.a0);
        continue;
      }
      EXPECT_EQ(s.b2, 1.0f);
      switch (c.type) {
        case dsp::BandType::lowpass:
          EXPECT_EQ(s.a0, s.a2);
          // The numerator is a0 (1 + z)^2. Exact equality is fair because doubling a float does
          // not round.
          EXPECT_EQ(s.a1, 2.0f * s.a0);
          break;
        case dsp::BandType::highpass:
          EXPECT_EQ(s.a0, s.a2);
          EXPECT_EQ(s.a1, -2.0f * s.a0);
          break;
        // One zero at z = 1 and one at z = -1 make the numerator a multiple of z^2 - 1, which has
        // no middle term.
        case dsp::BandType::bandpass:
          EXPECT_EQ(s.a1, 0.0f);
          EXPECT_EQ(s.a0, -s.a2);
          break;
        // For a bandstop, a1 depends on the centre frequency, so only the symmetry of the outer
        // coefficients is fixed.
        default: EXPECT_EQ(s.a0, s.a2); break;
      }
    }
  }
}

TEST(CoefficientReport, LayoutOfHeadingAndSections) {
  AnalogueFilter f;
  // Twelve sections bring in a two-digit number; those between the first and the last keep their
  // zero defaults.
  f.nsec = 12;
  f.sections[0] = {0.5f, 0.5f, 0.0f, -0.25f, 1.0f, 0.0f};
  f.sections[11].a0 = -0.5f;
  f.sections[11].b2 = 1.0f;
  const std::vector<std::string> r = report_records(dsp::BandType::lowpass, f);
  ASSERT_EQ(r.size(), 2u + 12u * 9u);
  const std::vector<std::string> head(r.begin(), r.begin() + 11);
  // A field such as .5000000E+00 has 12 characters and is padded to 14, so three blanks follow the
  // equals sign, or two before a minus sign.
  EXPECT_EQ(head, (std::vector<std::string>{
                      " LOW_PASS FILTER COEFFICIENTS",
                      "",
                      " Filter Section Number:  1",
                      "",
                      " A0( 1) =   .5000000E+00",
                      " A1( 1) =   .5000000E+00",
                      " A2( 1) =   .0000000E+00",
                      " B0( 1) =  -.2500000E+00",
                      " B1( 1) =   .1000000E+01",
                      " B2( 1) =   .0000000E+00",
                      " ",
                  }));
  // Eleven sections of nine records follow the two heading records, so section 12 starts at index
  // 101 and its A0 line is at 103.
  EXPECT_EQ(r[2 + 11 * 9], " Filter Section Number: 12");
  EXPECT_EQ(r[2 + 11 * 9 + 2], " A0(12) =  -.5000000E+00");
  EXPECT_EQ(r.back(), " ");

  EXPECT_EQ(report_records(dsp::BandType::highpass, f)[0], " HIGH_PASS FILTER COEFFICIENTS");
  EXPECT_EQ(report_records(dsp::BandType::bandpass, f)[0], " BAND_PASS FILTER COEEFICIENTS");
  EXPECT_EQ(report_records(dsp::BandType::bandstop, f)[0], " BAND_STOP FILTER COEFFICIENTS");
}

}  // namespace
}  // namespace iir
