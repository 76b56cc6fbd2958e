// The tormesk dialogue, run in-process on scripted answers in a fresh
// directory, and once as the real program on a pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "iir/tests/dialogue_script.hpp"
#include "tormesk/tormesk.hpp"

namespace tormesk {
namespace {

using console::testing::file_lines;
using console::testing::run_script;
using console::testing::script;

// Counts matches in a captured screen. The search resumes one character after each hit, so
// overlapping matches would count too.
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Counts only whole lines that are equal, unlike count: the leading blank and the column spacing
// of a log line are part of what is checked.
int count_lines(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Each test feeds all its answers up front and then reads what the run left in tormesk.log. The
// answers must therefore match the prompts one for one, from the opening pause to the closing "0",
// or later answers land on the wrong prompt.
class TormeskDialogue : public console::testing::TempDirTest {
 protected:
  console::testing::ScriptRun run(std::initializer_list<std::string> answers) {
    // Passing run_tormesk itself enters below main, so option handling plays no part in these
    // runs.
    return run_script(run_tormesk, script(answers));
  }
};

// The whole log line, with its leading blank and the number set two blanks after NUMBER, because
// count_lines compares for equality.
const std::string kHeader1 = " ****** FILTER DESIGN NUMBER  1 ******";

TEST_F(TormeskDialogue, QuitAtTheFirstMenuLeavesTheThreeLineLog) {
  const auto r = run({"", "0"});  // the first answer ends the pause
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("      I I R   F I L T E R   D E S I G N"), std::string::npos);
  EXPECT_NE(r.screen.find("\n          (Chebyshev Approximation)"), std::string::npos);
  EXPECT_NE(r.screen.find("Pause.\nPlease press <return> to continue."), std::string::npos);
  EXPECT_NE(r.screen.find("Enter 1,2,3,4, or 0......"), std::string::npos);
  // Exactly three lines: quitting logs no design header. The titles in kTormeskTexts carry no
  // leading blank, yet each logged line has one.
  EXPECT_EQ(
      file_lines("tormesk.log"),
      (std::vector<std::string>{" Chebyshev IIR Filter Design:", " ============================", " "}));
}

// An answer of 7 is refused, but only after the header is logged, so the valid answer that follows
// logs the same header again. The number stays 1 since no design was made.
TEST_F(TormeskDialogue, MenuAnswerOutsideTheRangeRepeatsTheHeader) {
  const auto r = run({"", "7", "1", "2000", "1000", "10000", "40", "1", "0"});
  ASSERT_EQ(r.status, 0);
  const auto log = file_lines("tormesk.log");
  ASSERT_GE(log.size(), 12u);
  // Skips the three title lines. The next ten are two headers, each with an empty line, then five
  // specification lines and the " " line that closes the summary.
  EXPECT_EQ(std::vector<std::string>(log.begin() + 3, log.begin() + 13),
            (std::vector<std::string>{
                kHeader1,
                "",
                kHeader1,
                "",
                " Stopband Cutoff Frequency:       2000.0000000 rad/sec",
                " Passband Cutoff Frequency:       1000.0000000 rad/sec",
                " Sampling Frequency       :      10000.0000000 rad/sec",
                " Stopband Attenuation     :         40.0000000 dB",
                " Passband Ripple          :          1.0000000 dB",
                " ",
            }));
  EXPECT_EQ(log[13], " LOW_PASS FILTER COEFFICIENTS");
  // Order 5 splits into two second-order sections and one first-order section, 2 + 2 + 1, so
  // section 3 is the last.
  EXPECT_EQ(count_lines(log, " Filter Section Number:  3"), 1);  // order 5: three sections
  EXPECT_EQ(count_lines(log, " Filter Section Number:  4"), 0);
  // The log ends with the design's closing " " line; the final "0" adds no header for a second
  // design.
  EXPECT_EQ(log.back(), " ");
}

TEST_F(TormeskDialogue, MenuAnswerOutsideTheRangeSaysWhy) {
  // One value above the range, one below it, and 12, which would pass as menu item 1 if only its
  // first digit were read.
  for (const std::string answer : {"7", "-1", "12"}) {
    const auto r = run({"", answer, "0"});
    EXPECT_EQ(r.status, 0);
    // The notice must stand directly before the form feed that starts the next menu screen.
    EXPECT_EQ(count(r.screen, "\n   Out of range: " + answer + " (allowed: 0 to 4)\f"), 1) << r.screen;
  }
}

// Free-form answers: exponent and decimal forms, text after the value,
// blank lines, and null answers (comma, slash) that keep the previous value.
TEST_F(TormeskDialogue, FreeFormAnswersAndNumbering) {
  // In design 2 the blank line is passed over and "1 lowpass again" is the menu answer. The comma
  // and the slash keep the edges 2000 and 1000. In ", 3" the value before the comma is null, so
  // the ripple stays 1 and the 3 is ignored.
  const auto r = run({"",      "1",
                      "2000",  "1000",
                      "10000", "40",
                      "1",  // design 1
                      "  ",    "1 lowpass again",
                      ",",     "/",
                      "1.0E4", "  40.0 dB",
                      ", 3",  // design 2
                      "4",     "1500",
                      "2000",  "1000",
                      "3000",  "1e4",
                      "25",    "1",  // design 3
                      "0"});
  ASSERT_EQ(r.status, 0);
  const auto log = file_lines("tormesk.log");
  EXPECT_EQ(count_lines(log, " ****** FILTER DESIGN NUMBER  2 ******"), 1);
  EXPECT_EQ(count_lines(log, " ****** FILTER DESIGN NUMBER  3 ******"), 1);
  // Two matches prove that the lone comma kept 2000 from design 1.
  EXPECT_EQ(count_lines(log, " Stopband Cutoff Frequency:       2000.0000000 rad/sec"), 2);
  // Had ", 3" been read as 3, only design 1 would match. Design 3 also has ripple 1, but the
  // band-stop summary does not produce this exact line.
  EXPECT_EQ(count_lines(log, " Passband Ripple          :          1.0000000 dB"), 2);
  EXPECT_EQ(count_lines(log, " LOW_PASS FILTER COEFFICIENTS"), 2);
  EXPECT_EQ(count_lines(log, " BAND_STOP FILTER COEFFICIENTS"), 1);
  EXPECT_EQ(count_lines(log, " Low Stopband Cutoff Frequency :       1500.0000000 rad/sec"), 1);
}

// Unlike 7, which is asked again, 1.5 ends the run with an error status, and no design header
// reaches the log.
TEST_F(TormeskDialogue, NonIntegerMenuAnswerIsAFatalInputError) {
  const auto r = run({"", "1.5"});
  EXPECT_EQ(r.status, console::kStatusInputError);
  EXPECT_EQ(file_lines("tormesk.log").size(), 3u);
}

// Each invalid group shows its error, the rule it broke and the request to
// enter again, and asks only itself again.
TEST_F(TormeskDialogue, EntryGroupsRefuseInvalidValues) {
  struct Row {
    const char* name;
    std::initializer_list<std::string> answers;
    const char* error;
    const char* rule;  // the second notice of each refusal
    // How many refusals the answers provoke; the error, its rule and the request to enter again
    // must each appear this often.
    int errors;
    // A prompt whose count shows which group was asked again. In the first sampling row it is an
    // edge prompt, expected once, because a bad sampling frequency must not reopen the edges.
    const char* first_prompt;
    int prompts;
  };
  // Limits are tried on both sides: 9.9 and 70.1 dB are refused and 10 is taken; 8.01 is refused
  // and 8 is taken. A stopband edge of 2000 accepts sampling at exactly 4000, while a passband
  // edge of 2000 refuses 4000 and needs 4001. Bandpass edges are entered as the stopband pair,
  // then the passband pair, so 1500, 2000, 1000, 3000 fails and 1000, 3000, 1500, 2000 passes.
  const Row rows[] = {
      {"lowpass equal edges",
       {"1", "1000", "1000", "2000", "1000", "10000", "40", "1"},
       "You have entered invalid parameters",
       "For a lowpass the passband edge must lie below the stopband edge",
       1,
       "Enter Stopband Cutoff Freq. in Rad/Sec...",
       2},
      {"highpass edges swapped",
       {"2", "2000", "1000", "1000", "2000", "10000", "40", "1"},
       "You have entered invalid parameters",
       "For a highpass the stopband edge must lie below the passband edge",
       1,
       "Enter Stopband Cutoff Freq. in Rad/Sec...",
       2},
      {"zero edge",
       {"1", "2000", "0", "2000", "1000", "10000", "40", "1"},
       "You have entered invalid parameters",
       "Every edge must be more than 0",
       1,
       "Enter Passband Cutoff Freq. in Rad/Sec...",
       2},
      {"sampling below twice the edge",
       {"1", "2000", "1000", "3999", "4000", "40", "1"},
       "You have entered invalid sampling freq.",
       "The sampling frequency must be more than twice the highest edge",
       1,
       "Enter Stopband Cutoff Freq. in Rad/Sec...",
       1},
      {"passband edge at half the sampling",
       {"2", "1000", "2000", "4000", "4001", "40", "1"},
       "You have entered invalid sampling freq.",
       "The sampling frequency must be more than twice the highest edge",
       1,
       "Enter Sampling Frequency in Rad/Sec...",
       2},
      {"stopband limits",
       {"1", "2000", "1000", "10000", "9.9", "70.1", "10", "1"},
       "You have entered invalid stopband attn.",
       "The stopband attenuation must be at least 10 and at most 70 dB",
       2,
       "Enter Stopband Attenuation in dB...",
       3},
      {"passband limits",
       {"1", "2000", "1000", "10000", "40", "0", "8.01", "-0.1", "8"},
       "You have entered invalid passband attn.",
       "The passband attenuation must be more than 0 and at most 8 dB",
       3,
       "Enter Passband Attenuation in dB...",
       4},
      {"bandpass outside its stopband",
       {"3", "1500", "2000", "1000", "3000", "1000", "3000", "1500", "2000", "10000", "40", "1"},
       "You have entered invalid parameters",
       "For a bandpass the edges must rise: lower stopband, lower passband, higher passband, higher stopband "
       "edge",
       1,
       "Enter Lower Edge of Stopband in Rad/Sec...",
       2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string s = iir::testing::one_design_script(row.answers);
    const auto r = run_script(run_tormesk, s);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(count(r.screen, row.error), row.errors);
    // The surrounding line breaks require the rule to stand alone on its line, unwrapped even when
    // it is long.
    EXPECT_EQ(count(r.screen, std::string("\n   ") + row.rule + "\n"), row.errors);
    EXPECT_EQ(count(r.screen, "Please enter again...."), row.errors);
    EXPECT_EQ(count(r.screen, row.first_prompt), row.prompts);
    // The script holds one accepted design, so a header for number 2 would mean a refused entry
    // had used up a number.
    EXPECT_EQ(count_lines(file_lines("tormesk.log"), " ****** FILTER DESIGN NUMBER  2 ******"), 0);
  }
}

// 5000 is exactly half of 10000, the highest stopband edge a lowpass can have here, and a single
// section is enough.
TEST_F(TormeskDialogue, StopbandEdgeAtHalfTheSamplingFrequencyGivesTheLowestOrder) {
  const auto r = run({"", "1", "5000", "1000", "10000", "40", "1", "0"});
  ASSERT_EQ(r.status, 0);
  const auto log = file_lines("tormesk.log");
  EXPECT_EQ(count_lines(log, " Filter Section Number:  1"), 1);
  EXPECT_EQ(count_lines(log, " Filter Section Number:  2"), 0);
  // The mantissa is printed without a leading zero, so .1000000E+01 is 1.
  EXPECT_EQ(count_lines(log, " B1( 1) =   .1000000E+01"), 1);
}

// A design that cannot be reported says why on the console and in the log,
// keeps its design number and returns to the menu.
TEST_F(TormeskDialogue, UnreportableDesignsKeepTheDesignNumber) {
  struct Row {
    const char* name;
    std::initializer_list<std::string> request;
    const char* why;
  };
  // In the last row the edge relative to the sampling frequency is 2e-30 / 1e20 = 2e-50, below the
  // smallest single-precision number of about 1.4e-45.
  const Row rows[] = {
      {"order above the limit",
       {"1002", "1000", "10000", "70", "0.1"},
       "No design: this specification needs order "},
      {"overflow",
       {"2", "1", "3e38", "40", "1"},
       "No design: the values of this design leave the range of single precision"},
      {"edges vanishing beside the sampling frequency",
       {"2e-30", "1e-30", "1e20", "40", "1"},
       "No design: the values of this design leave the range of single precision"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string s = "\n1\n";
    for (const auto& a : row.request) s += a + "\n";
    // A valid lowpass follows each failing one, showing that the dialogue is back at the menu and
    // still usable.
    s += "1\n2000\n1000\n10000\n40\n1\n0\n";
    const auto r = run_script(run_tormesk, s);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(count(r.screen, row.why), 1);  // a pipe has it once
    // A terminal shows it again on the next menu screen, to keep it in view.
    const auto t = run_script(run_tormesk, s, true);
    EXPECT_EQ(count(t.screen, row.why), 2);
    EXPECT_NE(t.screen.find(std::string("\f") + row.why), std::string::npos);
    const auto log = file_lines("tormesk.log");
    // Both the failed and the valid design carry number 1. The count is 2 and not 4 although the
    // program ran twice here, so each run starts the log afresh.
    EXPECT_EQ(count_lines(log, kHeader1), 2);
    EXPECT_EQ(count_lines(log, " LOW_PASS FILTER COEFFICIENTS"), 1);
    // Position 1, not 0, because the logged reason follows the leading blank.
    const auto why =
        std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(row.why) == 1; });
    ASSERT_NE(why, log.end());
    EXPECT_EQ(*(why - 1), " ");  // after the specification summary
    EXPECT_EQ(why->find("inf"), std::string::npos);
    EXPECT_EQ(why->find("nan"), std::string::npos);
  }
}

TEST_F(TormeskDialogue, OrderAboveTheLimitNamesBoth) {
  const auto r = run({"", "1", "1002", "1000", "10000", "70", "0.1", "0"});
  ASSERT_EQ(r.status, 0);
  const std::size_t at = r.screen.find("needs order ");
  ASSERT_NE(at, std::string::npos);
  // "needs order " is 12 characters long, so the substring starts at the number, and stoi stops at
  // the first character after its digits.
  const int order = std::stoi(r.screen.substr(at + 12));
  EXPECT_GT(order, 99);
  EXPECT_NE(r.screen.find("the limit is order 99"), std::string::npos);
}

TEST_F(TormeskDialogue, LogThatCannotBeCreatedEndsBeforeTheMenu) {
  // A directory holding the log's name makes opening the file for writing fail.
  std::filesystem::create_directory("tormesk.log");
  const auto r = run({"", "0"});
  EXPECT_EQ(r.status, console::kStatusWriteFailed);
  EXPECT_NE(r.screen.find("\"tormesk.log\""), std::string::npos);
  EXPECT_EQ(r.screen.find("Select the type of IIR Filter...."), std::string::npos);
}

TEST_F(TormeskDialogue, RealProgramOnAPipe) {
  // The only test here that goes through main: with no arguments the real program must run the
  // same dialogue on piped input.
  const auto p = console::testing::run_process(
      console::testing::program_path("tormesk"),
      script({"", "3", "1000", "3000", "1500", "2000", "10000", "40", "1", "0"}));
  EXPECT_EQ(p.exit_status, 0) << p.output;
  const auto log = file_lines("tormesk.log");
  EXPECT_EQ(count_lines(log, " BAND_PASS FILTER COEEFICIENTS"), 1);
  EXPECT_EQ(count_lines(log, " Filter Section Number:  3"), 1);
  EXPECT_EQ(count_lines(log, " A1( 2) =   .0000000E+00"), 1);
}

}  // namespace
}  // namespace tormesk
