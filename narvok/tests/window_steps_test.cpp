// The window part of a design as the user sees it: prompts, silent
// re-prompts, report lines, log lines, and the window left in w.
#include "narvok/window_steps.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/read_field.hpp"
#include "console/tests/test_support.hpp"
#include "narvok/wdesig.hpp"

namespace narvok {
namespace {

using console::testing::file_lines;
using console::testing::run_script;
using Lines = std::vector<std::string>;

Lines screen_lines(const std::string& screen) {
  Lines lines;
  std::size_t start = 0;
  while (start <= screen.size()) {
    const std::size_t end = screen.find('\n', start);
    if (end == std::string::npos) {
      if (start < screen.size()) lines.push_back(screen.substr(start));
      break;
    }
    lines.push_back(screen.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

struct StepRun {
  Lines screen;
  Lines log;
  HalfWindow w;
  ChebyshevSetup setup;
  int32_t status;
};

// One window step as the designer makes it: the Chebyshev entry first for
// window type 7 (param_n before, n after the odd-length rule), w set to 1.
class WindowStepTest : public console::testing::TempDirTest {
 protected:
  StepRun run(WindowType window_type, int32_t n, const std::string& answers, int32_t param_n = 0) {
    StepRun r{};
    r.w.fill(-7.0f);  // untouched slots stay recognisable
    const int32_t nh = (n + 1) / 2;
    for (int32_t k = 0; k < nh; ++k) r.w[k] = 1.0f;
    console::RecordFile log;
    EXPECT_TRUE(log.create("narvok.LOG"));
    const auto script = run_script(
        [&](console::Console& c) {
          if (window_type == WindowType::kChebyshev)
            r.setup = chebyshev_entry(c, &log, param_n ? param_n : n, n);
          window_step(c, &log, window_type, n, nh, n % 2, r.w, r.setup);
        },
        answers);
    log.close();
    r.screen = screen_lines(script.screen);
    r.log = file_lines("narvok.LOG");
    r.status = script.status;
    return r;
  }
};

TEST_F(WindowStepTest, ReportLinesLogLinesAndWindowOfEachType) {
  const std::string alpha_prompt = "SPECIFY ALPHA FOR GENERALIZED HAMMING WINDOW";
  const std::string att_prompt = "SPECIFY ATTENUATION IN DB FOR KAISER WINDOW";
  struct Row {
    WindowType type;
    int32_t n;
    std::string answers;
    Lines screen;
    Lines log;
    int32_t k;  // 1-based half-window index to check
    float w;
  };
  const Row rows[] = {
      {WindowType::kRectangular, 21, "", {"RECTANGULAR WINDOW-NF=  21"}, {}, 11, 1.0f},
      {WindowType::kTriangular, 20, "", {"TRIANGULAR WINDOW-NF=  20"}, {}, 10, 0.05f},
      {WindowType::kHamming, 21, "", {"HAMMING WINDOW-NF=  21", "ALPHA =       .5400000"}, {}, 11, 0.08f},
      // Out-of-range alphas are asked again with the reason; 1 gives all ones.
      {WindowType::kGeneralizedHamming,
       21,
       "1.5\n-0.1\n1.\n",
       {alpha_prompt, "   Out of range: 1.5000000 (allowed: 0 to 1)", alpha_prompt,
        "   Out of range: -1.000000E-001 (allowed: 0 to 1)", alpha_prompt,
        "GENERALIZED HAMMING WINDOW-NF=  21", "ALPHA =      1.0000000"},
       {" Alpha for Generalized Hamming Window:", "                   1.0000000"},
       11,
       1.0f},
      // "54" has implied decimals: 0.0000054, accepted; the ends are 2*alpha - 1.
      {WindowType::kGeneralizedHamming,
       21,
       "54\n",
       {alpha_prompt,
        "   Read as 5.400000E-006: a number typed without a point has 7 implied decimals (type 54. for 54)",
        "GENERALIZED HAMMING WINDOW-NF=  21", "ALPHA =       .0000054"},
       {" Alpha for Generalized Hamming Window:", "            5.400000E-006"},
       11,
       -0.9999892f},
      // The report names the filter's length; the window is the one of N + 2.
      {WindowType::kHann, 21, "", {"HANNING WINDOW-NF=  21", "ALPHA =       .5000000"}, {}, 11, 0.0202535f},
      // "60" reads 0.000006 and is asked again, both said.
      {WindowType::kKaiser,
       21,
       "60\n60.\n",
       {att_prompt,
        "   Read as 6.000000E-006: a number typed without a point has 7 implied decimals (type 60. for 60)",
        "   Out of range: 6.000000E-006 (allowed: 5 to 75)", att_prompt, "KAISER WINDOW-NF=  21",
        "ATT=     60.0000000BETA=      5.6532600"},
       {" Attenuation in dB for Kaiser Window:", "                  60.0000000 dB"},
       11,
       1.0f / 49.0485f},
      {WindowType::kKaiser,
       20,
       "4.9\n75.1\n5.\n",
       {att_prompt, "   Out of range: 4.9000000 (allowed: 5 to 75)", att_prompt,
        "   Out of range: 75.1000000 (allowed: 5 to 75)", att_prompt, "KAISER WINDOW-NF=  20",
        "ATT=      5.0000000BETA=       .0000000"},
       {" Attenuation in dB for Kaiser Window:", "                   5.0000000 dB"},
       10,
       1.0f},
  };
  for (const Row& row : rows) {
    const StepRun r = run(row.type, row.n, row.answers);
    EXPECT_EQ(r.status, console::kStatusCompleted) << "type " << static_cast<int32_t>(row.type);
    EXPECT_EQ(r.screen, row.screen) << "type " << static_cast<int32_t>(row.type);
    EXPECT_EQ(r.log, row.log) << "type " << static_cast<int32_t>(row.type);
    EXPECT_NEAR(r.w[row.k - 1], row.w, 2e-6f) << "type " << static_cast<int32_t>(row.type) << " N=" << row.n;
  }
}

TEST_F(WindowStepTest, HannWindowUsesTheExtraSlotAtTheTopLength) {
  const StepRun top = run(WindowType::kHann, 1024, "");
  EXPECT_EQ(top.screen, (Lines{"HANNING WINDOW-NF=1024", "ALPHA =       .5000000"}));
  EXPECT_GT(top.w[511], 0.0f);
  EXPECT_NEAR(top.w[512], 0.0f, 1e-6f);  // the 513th value, computed but not applied

  // One longer would need a 514th value: the window still fits and is right.
  const StepRun beyond = run(WindowType::kHann, 1025, "");
  EXPECT_NEAR(beyond.w[512], 0.5 + 0.5 * std::cos(2 * 3.14159265358979 * 512 / 1026), 1e-6);
}

TEST_F(WindowStepTest, ChebyshevRipplesAndWidthsAreAskedAgainSeparately) {
  // "4" and "40" (0.000004) are refused ripples, each with its reading and
  // its range, "40." is accepted; widths
  // 0 and 0.5 are refused without asking the ripple again.
  const StepRun r = run(WindowType::kChebyshev, 21, "4\n40\n40.\n0\n0.5\n0.1\n");
  const std::string ripple = "SPECIFY CHEBYSHEV RIPPLE IN DB -->";
  const std::string width = "SPECIFY TRANSITION WIDTH -->";
  const std::string implied = ": a number typed without a point has 7 implied decimals (type ";
  EXPECT_EQ(r.screen,
            (Lines{ripple, "   Read as 4.000000E-007" + implied + "4. for 4)",
                   "   Out of range: 4.000000E-007 (allowed: 5 to 75)", ripple,
                   "   Read as 4.000000E-006" + implied + "40. for 40)",
                   "   Out of range: 4.000000E-006 (allowed: 5 to 75)", ripple, width,
                   "   Out of range: .0000000 (allowed: more than 0 and less than 0.5)", width,
                   "   Out of range: 5.000000E-001 (allowed: more than 0 and less than 0.5)", width,
                   "CHEBYSHEV WINDOW-NF=  21", "DP=       .0033706DF=       .1000000",
                   "   The ripple follows from the length and the width: DP = .0033706 (49.45 dB); the "
                   "ripple entered is not used."}));
  EXPECT_EQ(r.log, (Lines{" Chebyshev Ripple:", "                  40.0000000 dB",
                          " Transition Width:", "            1.000000E-001"}));
  EXPECT_FLOAT_EQ(r.setup.df, 0.1f);
  EXPECT_EQ(r.w[0], 1.0f);
  EXPECT_NEAR(r.w[1], 0.9763f, 5e-5f);
  EXPECT_NEAR(r.w[10], 0.0493f, 5e-5f);
}

TEST_F(WindowStepTest, ChebyshevRippleDoesNotChangeTheDesign) {
  const StepRun low = run(WindowType::kChebyshev, 21, "5.\n0.1\n");
  const StepRun high = run(WindowType::kChebyshev, 21, "75.\n0.1\n");
  EXPECT_EQ(low.screen.back(), high.screen.back());
  for (int32_t k = 0; k < 11; ++k) EXPECT_EQ(low.w[k], high.w[k]) << k;
}

TEST_F(WindowStepTest, ChebyshevParametersBelongToTheEnteredLength) {
  // Highpass entered with N = 20: DP is the one of length 20, the window
  // has the 21 coefficients of the final length.
  const StepRun r = run(WindowType::kChebyshev, 21, "46.\n0.1\n", 20);
  EXPECT_EQ(r.screen.back(), "DP=       .0046452DF=       .1000000");  // 46.66 dB: no word on the ripple
  EXPECT_EQ(r.screen[r.screen.size() - 2], "CHEBYSHEV WINDOW-NF=  21");
  EXPECT_EQ(r.setup.xn, 19.0f);
  EXPECT_EQ(r.w[0], 1.0f);
  EXPECT_GT(r.w[10], 0.0f);
  EXPECT_EQ(r.w[11], -7.0f);  // nothing written past the 11 values
}

// The width named in the refusal is accepted when typed back as shown.
std::string named_width(const std::string& line) {
  const std::size_t is = line.find(" IS");
  return line.substr(is + 3, 14);
}

TEST_F(WindowStepTest, ChebyshevWidthOutsideSinglePrecisionIsRefusedWithItsLimit) {
  struct Row {
    int32_t param_n, n;
    std::string width;
    std::string message;
  };
  const Row rows[] = {
      {1024, 1024, "0.05", "TRANSITION WIDTH TOO LARGE FOR NF=1024, LARGEST IS      .0273568, REENTER"},
      {1022, 1023, "0.05", "TRANSITION WIDTH TOO LARGE FOR NF=1023, LARGEST IS      .0273836, REENTER"},
      {101, 101, "0.3", "TRANSITION WIDTH TOO LARGE FOR NF= 101, LARGEST IS      .2497575, REENTER"},
      {21, 21, ".0000001", "TRANSITION WIDTH TOO SMALL FOR NF=  21, SMALLEST IS      .0000778, REENTER"},
  };
  const std::string width = "SPECIFY TRANSITION WIDTH -->";
  for (const Row& row : rows) {
    const std::string limit = named_width(row.message);
    const StepRun r =
        run(WindowType::kChebyshev, row.n, "40.\n" + row.width + "\n" + limit + "\n", row.param_n);
    ASSERT_EQ(r.status, console::kStatusCompleted) << row.message;
    ASSERT_GE(r.screen.size(), 5u);
    EXPECT_EQ(r.screen[0], "SPECIFY CHEBYSHEV RIPPLE IN DB -->");  // the ripple is asked once
    EXPECT_EQ(r.screen[1], width);
    EXPECT_EQ(r.screen[2], row.message);
    EXPECT_EQ(r.screen[3], width);
    EXPECT_EQ(r.log.back(), "         " + console::list_record({console::real(r.setup.df)}));
    EXPECT_EQ(r.setup.df, console::read_fixed_field(limit, 14, 7).value);
    EXPECT_TRUE(std::isnormal(r.setup.dp));
    EXPECT_EQ(r.w[0], 1.0f);
    for (int32_t k = 0; k < (row.n + 1) / 2; ++k) {
      ASSERT_TRUE(std::isfinite(r.w[k])) << row.message << " k=" << k + 1;
    }
  }
}

TEST_F(WindowStepTest, NothingIsLoggedWhenLoggingIsOff) {
  HalfWindow w{};
  for (int32_t k = 0; k < 11; ++k) w[k] = 1.0f;
  const auto script = run_script(
      [&](console::Console& c) {
        const ChebyshevSetup s = chebyshev_entry(c, nullptr, 21, 21);
        window_step(c, nullptr, WindowType::kChebyshev, 21, 11, 1, w, s);
        window_step(c, nullptr, WindowType::kGeneralizedHamming, 21, 11, 1, w, s);
        window_step(c, nullptr, WindowType::kKaiser, 21, 11, 1, w, s);
      },
      "40.\n0.1\n0.5\n60.\n");
  EXPECT_EQ(script.status, console::kStatusCompleted);
  EXPECT_FALSE(console::testing::file_exists("narvok.LOG"));
}

// The window list is the menu: answer k is its k-th window, numbered as the
// menu line says; no answer beyond it is a window.
TEST(WindowList, MenuAnswersFollowTheList) {
  for (std::size_t k = 0; k < kWindows.size(); ++k) {
    const int32_t answer = static_cast<int32_t>(k + 1);
    EXPECT_EQ(window_from_menu(answer), kWindows[k].type) << answer;
    EXPECT_EQ(static_cast<int32_t>(kWindows[k].type), answer);
    EXPECT_EQ(kWindows[k].menu_line.substr(0, 4), std::to_string(answer) + " = ");
    EXPECT_EQ(&window_entry(kWindows[k].type), &kWindows[k]);
  }
  for (const int32_t answer : {0, -1, static_cast<int32_t>(kWindows.size()) + 1})
    EXPECT_EQ(window_from_menu(answer), std::nullopt) << answer;
  EXPECT_THROW(window_entry(static_cast<WindowType>(0)), std::invalid_argument);
}

// The designer's length bounds come from the window list: 2 is refused by
// every window, and 0 by all but the Dolph-Chebyshev window, whose list
// entry refuses 1 and 2 alone (it then asks its cutoff).
TEST(WindowList, DesignerLengthBoundsFollowTheList) {
  for (const WindowEntry& window : kWindows) {
    for (const int32_t n : {2, 0}) {
      int32_t length = n;
      CoefficientArray c{};
      const auto run = run_script(
          [&](console::Console& con) {
            wdesig(con, nullptr, length, dsp::BandType::lowpass, window.type, c);
          },
          "");
      const bool refused = n == 2 || window.type != WindowType::kChebyshev;
      EXPECT_EQ(run.screen.find("IS OUTOF BOUND") != std::string::npos, refused)
          << window.menu_line << " N=" << n << "\n"
          << run.screen;
    }
  }
}

}  // namespace
}  // namespace narvok
