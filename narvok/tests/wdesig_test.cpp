// The designer's numbers and its cutoff dialogue.
#include "narvok/wdesig.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "console/tests/test_support.hpp"

namespace narvok {
namespace {

using console::testing::run_script;
using console::testing::script;

// Cutoffs lists the single cutoff FC first, then the lower and upper band edges FL and FH. A
// lowpass row fills only the first, a bandpass row only the last two.
struct IdealCase {
  int32_t n;
  dsp::BandType type;
  Cutoffs cutoffs;
  int32_t k;  // 1-based position in the half response
  double expected;
  double tolerance;
};

// For a lowpass the value at distance x from the centre is sin(2 pi FC x)/(pi x), with 2 FC at x =
// 0. An odd length puts k at x = k - 1: k = 2 gives 1/pi = 0.3183099 and k = 4 gives -1/(3 pi) =
// -0.1061033. An even length puts k at x = k - 0.5, so N = 20, k = 1 gives sin(pi/4)/(pi/2) =
// 0.4501582.
TEST(IdealHalfResponse, ReferenceValues) {
  const IdealCase cases[] = {
      {21, dsp::BandType::lowpass, {0.25f, 0, 0}, 1, 0.5, 0.0},
      {21, dsp::BandType::lowpass, {0.25f, 0, 0}, 2, 0.3183099, 1e-7},
      {21, dsp::BandType::lowpass, {0.25f, 0, 0}, 4, -0.1061033, 1e-7},
      {20, dsp::BandType::lowpass, {0.25f, 0, 0}, 1, 0.4501582, 1e-7},  // no centre coefficient
      {21, dsp::BandType::bandpass, {0, 0.1f, 0.3f}, 1, 0.4, 1e-7},     // centre 2(FH-FL)
      // 2 cos(2 pi 0.2 x) sin(pi 0.2 x)/(pi x) at x = 1
      {21,
       dsp::BandType::bandpass,
       {0, 0.1f, 0.3f},
       2,
       2 * std::cos(0.4 * std::numbers::pi) * std::sin(0.2 * std::numbers::pi) / std::numbers::pi,
       1e-7},
  };
  for (const IdealCase& c : cases) {
    CoefficientArray h{};
    ideal_half_response(c.n, c.type, c.cutoffs, h);
    EXPECT_NEAR(h[c.k - 1], c.expected, c.tolerance) << "n=" << c.n << " k=" << c.k;
  }
  // sin(pi) in single precision leaves a residue, not an exact zero.
  CoefficientArray h{};
  ideal_half_response(21, dsp::BandType::lowpass, {0.25f, 0, 0}, h);
  // h[2] lies at x = 2, where the sine's argument is 2 pi 0.25 2 = pi. The two checks together
  // require a residue that is present but below 1e-7, so snapping it to zero would fail.
  EXPECT_NE(h[2], 0.0f);
  EXPECT_NEAR(h[2], 0.0, 1e-7);
}

// The complement works in place on the (21 + 1)/2 = 11 half-response values, so the lowpass is
// copied first. The centre becomes 1 - 0.5 and the others only change sign, which is exact in
// floating point and allows equality checks.
TEST(IdealHalfResponse, HighpassIsTheUnitImpulseMinusTheLowpass) {
  CoefficientArray low{};
  ideal_half_response(21, dsp::BandType::lowpass, {0.25f, 0, 0}, low);
  CoefficientArray high = low;
  complement_half_response(11, high);
  EXPECT_EQ(high[0], 0.5f);
  for (int k = 1; k < 11; ++k) EXPECT_EQ(high[k], -low[k]);
}

// half[0] is the value nearest the centre, and the outermost value comes first in the full
// response. Length 4 uses two half values, each twice, and ignores half[2]; length 5 uses three
// and places half[0] once, in the middle.
TEST(ExpandSymmetric, OddAndEvenLengths) {
  CoefficientArray half{};
  half[0] = 1.0f;
  half[1] = 2.0f;
  half[2] = 3.0f;
  CoefficientArray full{};
  expand_symmetric(4, half, full);
  EXPECT_EQ(std::vector<float>(full.begin(), full.begin() + 4), (std::vector<float>{2, 1, 1, 2}));
  expand_symmetric(5, half, full);
  EXPECT_EQ(std::vector<float>(full.begin(), full.begin() + 5), (std::vector<float>{3, 2, 1, 2, 3}));
}

// Runs the designer alone with scripted answers.
struct DesignRun {
  std::string screen;
  int32_t status;
  // Passed to wdesig as a modifiable length, so after the run it holds the length actually
  // designed, which may be one more than requested.
  int32_t n;
  CoefficientArray c{};
};
// The rectangular window asks no question of its own and weights by 1, so the answers go to the
// cutoffs alone and r.c shows the unwindowed response. The null argument leaves logging off.
DesignRun design(int32_t n, dsp::BandType type, const std::string& answers) {
  DesignRun r;
  r.n = n;
  const auto run = run_script(
      [&](console::Console& con) { wdesig(con, nullptr, r.n, type, WindowType::kRectangular, r.c); },
      answers);
  r.screen = run.screen;
  r.status = run.status;
  return r;
}

TEST(Wdesig, EvenHighpassAndBandstopAreMadeOneLonger) {
  for (dsp::BandType type : {dsp::BandType::highpass, dsp::BandType::bandstop}) {
    const auto r = design(20, type, type == dsp::BandType::highpass ? script({".25"}) : script({".1", ".3"}));
    EXPECT_EQ(r.n, 21);
    EXPECT_NE(r.screen.find("Number of Filters must be an odd integer for High-\n"
                            "Pass or Band-Stop filters, therefore increased by 1\n"),
              std::string::npos)
        << r.screen;
    EXPECT_NE(r.screen.find("RECTANGULAR WINDOW-NF=  21"), std::string::npos);
  }
  // An even lowpass is the control case: its length must stay as entered.
  EXPECT_EQ(design(20, dsp::BandType::lowpass, script({".25"})).n, 20);
}

TEST(Wdesig, CutoffOutOfBoundsIsReportedAndAskedAgain) {
  const auto r = design(21, dsp::BandType::lowpass, script({".6", "0", "25"}));
  EXPECT_NE(r.screen.find("VALUE OF FC=      .6000000 IS OUT OF BOUNDS, REENTER"), std::string::npos);
  // 0 is refused with the same message; "25" reads 0.0000025 and is accepted.
  EXPECT_NE(r.screen.find("VALUE OF FC=      .0000000 IS OUT OF BOUNDS, REENTER"), std::string::npos);
  // The centre value is 2 FC. With FC this small, sin(2 pi FC x)/(pi x) is practically the same
  // out to x = 10, so the check holds for any position in the response.
  EXPECT_FLOAT_EQ(r.c[0], 2 * 0.0000025f);
}

TEST(Wdesig, BandEdgeChecksAndTheirMessages) {
  struct Case {
    std::string answers;  // a refused pair, then an accepted one
    const char* message;  // null: refused without a message
  };
  const Case cases[] = {
      {script({".3", ".2"}), " FH=      .2000000 IS SMALLER THAN FL=      .3000000 REENTER         DATA"},
      {script({"-.1", ".2"}), " VALUE OF FC=     -.1000000 IS OUT OF BOUNDS, REENTER"},
      {script({".1", ".7"}), " VALUE OF FC=      .7000000 IS OUT OF BOUNDS, REENTER"},
      {script({".2", ".2"}), nullptr},
      {script({"0.0", ".2"}), nullptr},
      {script({".1", ".5"}), nullptr},
  };
  for (const Case& c : cases) {
    // The valid pair appended here lets the dialogue finish after the refusal.
    const auto r = design(21, dsp::BandType::bandpass, c.answers + script({".1", ".3"}));
    EXPECT_EQ(r.status, console::kStatusCompleted);
    // Both edges were asked twice.
    std::size_t prompts = 0;
    // Stepping p by one past each hit keeps find from returning the same prompt again.
    for (std::size_t p = 0; (p = r.screen.find("SPECIFY LOWER", p)) != std::string::npos; ++p) ++prompts;
    EXPECT_EQ(prompts, 2u) << c.answers;
    if (c.message) {
      EXPECT_NE(r.screen.find(std::string(c.message).substr(1)), std::string::npos) << r.screen;
    } else {
      // Only the REENTER wording is absent for these pairs; the notices checked in the next test
      // may still appear.
      EXPECT_EQ(r.screen.find("REENTER"), std::string::npos) << r.screen;
    }
  }
}

// Every refused cutoff says why: the rule after a message of its own, the
// range where the refusal had none.
TEST(Wdesig, RefusedCutoffsNameTheirRule) {
  struct Case {
    dsp::BandType type;
    std::string refused;
    const char* notice;
  };
  // These strings must outlive the table, because its notice pointers refer to their characters.
  const std::string below = "   For a bandpass the lower cutoff frequency must lie below the upper one";
  const std::string range = "   The cutoff frequencies must be more than 0 and less than 0.5";
  const Case cases[] = {
      {dsp::BandType::bandpass, script({".3", ".2"}), below.c_str()},
      {dsp::BandType::bandpass, script({".2", ".2"}), below.c_str()},
      {dsp::BandType::bandstop, script({".2", ".2"}),
       "   For a bandstop the lower cutoff frequency must lie below the upper one"},
      {dsp::BandType::bandpass, script({"-.1", ".2"}), range.c_str()},
      {dsp::BandType::bandstop, script({".1", ".7"}), range.c_str()},
      {dsp::BandType::bandpass, script({"0.0", ".2"}),
       "   Out of range: .0000000 (allowed: more than 0 and less than 0.5)"},
      {dsp::BandType::bandpass, script({".1", ".5"}),
       "   Out of range: 5.000000E-001 (allowed: more than 0 and less than 0.5)"},
      {dsp::BandType::lowpass, script({".6"}),
       "   The cutoff frequency must be more than 0 and less than 0.5"},
      {dsp::BandType::highpass, script({"0"}),
       "   The cutoff frequency must be more than 0 and less than 0.5"},
  };
  for (const Case& c : cases) {
    // Band types need two valid answers to recover from the refusal, the others one.
    const bool band = c.type == dsp::BandType::bandpass || c.type == dsp::BandType::bandstop;
    const auto r = design(21, c.type, c.refused + (band ? script({".1", ".3"}) : script({".25"})));
    EXPECT_EQ(r.status, console::kStatusCompleted);
    // The newlines on both sides make the notice match as a whole line, not as part of a longer
    // one.
    EXPECT_NE(r.screen.find("\n" + std::string(c.notice) + "\n"), std::string::npos) << r.screen;
  }
  // An accepted pair says nothing of the kind.
  const auto r = design(21, dsp::BandType::bandpass, script({".1", ".3"}));
  EXPECT_EQ(r.screen.find("must"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("Out of range"), std::string::npos) << r.screen;
}

// With no answers supplied, the stopped status and the exact screen text show that the length is
// refused before any cutoff is asked.
TEST(Wdesig, LengthOutsideItsBoundsStopsTheProgram) {
  const auto r = design(1025, dsp::BandType::lowpass, "");
  EXPECT_EQ(r.status, console::kStatusStopped);
  EXPECT_EQ(r.screen, "1025 IS OUTOF BOUND\nStop - Program terminated.\n");
}

}  // namespace
}  // namespace narvok
