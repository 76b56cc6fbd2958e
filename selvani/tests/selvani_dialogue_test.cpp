// selvani's own texts around the shared IIR dialogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "selvani/selvani.hpp"

namespace selvani {
namespace {

using console::testing::file_lines;
using console::testing::script;

// The tests read selvani.log by its bare name, so a run and its checks must share the same working
// directory.
class SelvaniDialogue : public console::testing::TempDirTest {};

TEST_F(SelvaniDialogue, QuitAtTheFirstMenuLeavesTheThreeLineLog) {
  // The empty answer comes before the menu choice, and 0 at the menu ends the run before any
  // design is made.
  const auto r = console::testing::run_script(run_selvani, script({"", "0"}));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("\n         (Butterworth Approximation)\n"), std::string::npos);
  EXPECT_EQ(
      file_lines("selvani.log"),
      (std::vector<std::string>{" Butterworth IIR Filter Design:", " ==============================", " "}));
}

TEST_F(SelvaniDialogue, PassbandRippleTextsAndReport) {
  // Answers in order: type 1, WS 2000, WP 1000, FS 10000, AS 40, then AP. The 9 exceeds the 8 dB
  // limit, so AP is asked again and takes the 1.
  const auto r = console::testing::run_script(
      run_selvani, script({"", "1", "2000", "1000", "10000", "40", "9", "1", "0"}));
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("Enter Passband Ripple in dB..."), std::string::npos);
  EXPECT_NE(r.screen.find("You have entered invalid passband ripple\n"
                          "   The passband attenuation must be more than 0 and at most 8 dB\n"
                          "Please enter again...."),
            std::string::npos);
  // Whole lines are compared, so the padding counts too.
  const auto log = file_lines("selvani.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), " Passband Ripple          :          1.0000000 dB"), 1);
  // Order 7 gives one first-order and three second-order sections, hence a fourth but no fifth.
  EXPECT_EQ(std::count(log.begin(), log.end(), " Filter Section Number:  4"), 1);  // order 7
  EXPECT_EQ(std::count(log.begin(), log.end(), " Filter Section Number:  5"), 0);
}

TEST_F(SelvaniDialogue, RealProgramOnAPipe) {
  // This runs the built executable as a separate process, where the other tests call run_selvani
  // directly.
  const auto p = console::testing::run_process(
      console::testing::program_path("selvani"),
      script({"", "4", "1500", "2000", "1000", "3000", "10000", "40", "1", "0"}));
  EXPECT_EQ(p.exit_status, 0) << p.output;
  const auto log = file_lines("selvani.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), " BAND_STOP FILTER COEFFICIENTS"), 1);
  EXPECT_EQ(log.back(), " ");
}

}  // namespace
}  // namespace selvani
