// Whole narvok dialogues with scripted answers, in a temporary directory.
#include "narvok/dialogue.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/format.hpp"
#include "console/tests/test_support.hpp"
#include "filter_file/tests/fifo_target.hpp"
#include "response/tests/dialogue_fixture.hpp"

namespace narvok {
namespace {

using console::testing::file_exists;
using console::testing::file_lines;
using console::testing::file_text;
using console::testing::run_script;
using console::testing::script;
using console::testing::write_text_file;

using NarvokDialogue = response::testing::FirDialogueTest<narvok::run>;

std::vector<std::string> coefficient_lines(const std::string& file) {
  std::vector<std::string> lines = file_lines(file);
  return lines;
}

TEST_F(NarvokDialogue, TwoDesignsWithTheLog) {
  const auto r = run(script({"", "4", "1",                // key, no plot, log on
                             "1", "1", "21", ".25",       // lowpass, rectangular, N=21
                             "4", "1", "20", ".1", ".3",  // bandstop, N=20 becomes 21
                             ""}));                       // quit
  EXPECT_EQ(r.status, console::kStatusCompleted);
  EXPECT_NE(r.screen.find("\n\n\nThe Design is Completed\n"), std::string::npos);

  const auto log = file_lines("narvok.LOG");
  std::vector<std::string> expected = {" ****** FILTER DESIGN NUMBER  1 *******",
                                       "",
                                       "",
                                       " Type of Filter:",
                                       "   Lowpass Filter",
                                       " Type of Window:",
                                       "   Rectangular Window",
                                       " Cutoff Frequency:",
                                       "            2.500000E-001",
                                       " Number of Filter Coefficients:",
                                       "            21",
                                       " Filter Coefficients:"};
  ASSERT_GE(log.size(), expected.size() + 21 + 5);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(log[i], expected[i]) << i;
  for (std::size_t i = 0; i < 21; ++i) {
    EXPECT_EQ(log[expected.size() + i].size(), 28u);
    EXPECT_EQ(log[expected.size() + i].substr(0, 8), "        ");
  }
  EXPECT_EQ(log[expected.size() + 10], "             .5000000000E+00");  // the centre
  EXPECT_EQ(log[expected.size() + 9], log[expected.size() + 11]);        // symmetry
  std::size_t i = expected.size() + 21;
  EXPECT_EQ(log[i], " ");
  for (int e = 1; e <= 4; ++e) EXPECT_EQ(log[i + e], "");
  i += 5;
  const std::vector<std::string> second = {" ****** FILTER DESIGN NUMBER  2 *******",
                                           "",
                                           "",
                                           " Type of Filter:",
                                           "   Bandstop Filter",
                                           " Type of Window:",
                                           "   Rectangular Window",
                                           " Lower Cutoff Frequency:",
                                           "            1.000000E-001",
                                           " Upper Cutoff Frequency:",
                                           "            3.000000E-001",
                                           " Number of Filter Coefficients:",
                                           "            21",
                                           " Filter Coefficients:"};
  for (std::size_t j = 0; j < second.size(); ++j) EXPECT_EQ(log[i + j], second[j]) << j;
  EXPECT_EQ(log.size(), i + second.size() + 21 + 5);

  // filter.dat holds the last design: 21 list-directed lines, symmetric,
  // centre 1 - 2 (FH - FL).
  const auto coefficients = coefficient_lines("filter.dat");
  ASSERT_EQ(coefficients.size(), 21u);
  EXPECT_EQ(coefficients[10], "   6.000000E-001");
  for (int p = 0; p < 21; ++p) EXPECT_EQ(coefficients[p], coefficients[20 - p]);
}

// The window parameter lines sit between the cutoff lines and the length
// in the log; the Chebyshev entry comes before the odd-length notice, the
// other windows ask their parameter after it.
TEST_F(NarvokDialogue, WindowParameterLinesFollowTheCutoffs) {
  struct Case {
    std::vector<std::string> answers;  // filter type to the window parameters
    std::vector<std::string> log;      // from the window name to the length
    std::vector<std::string> prompts;  // in the order shown
  };
  const Case cases[] = {
      {{"2", "7", "20", ".25", "40.", ".1"},
       {"   Chebyshev Window", " Cutoff Frequency:", "            2.500000E-001", " Chebyshev Ripple:",
        "                  40.0000000 dB", " Transition Width:", "            1.000000E-001",
        " Number of Filter Coefficients:", "            21"},
       {"SPECIFY IDEAL CUTOFF FREQUENCY", "SPECIFY CHEBYSHEV RIPPLE IN DB -->",
        "Number of Filters must be an odd integer", "CHEBYSHEV WINDOW-NF=  21",
        "DP=       .0046452DF=       .1000000"}},
      {{"4", "6", "20", ".1", ".3", "60."},
       {"   kaiser Window", " Lower Cutoff Frequency:", "            1.000000E-001",
        " Upper Cutoff Frequency:", "            3.000000E-001", " Attenuation in dB for Kaiser Window:",
        "                  60.0000000 dB", " Number of Filter Coefficients:", "            21"},
       {"SPECIFY UPPER CUTOFF FREQUENCY -->", "Number of Filters must be an odd integer",
        "SPECIFY ATTENUATION IN DB FOR KAISER WINDOW", "KAISER WINDOW-NF=  21",
        "ATT=     60.0000000BETA=      5.6532600"}},
      {{"1", "4", "21", ".25", ".5"},
       {"   Generalized Hamming Window", " Cutoff Frequency:", "            2.500000E-001",
        " Alpha for Generalized Hamming Window:", "            5.000000E-001",
        " Number of Filter Coefficients:", "            21"},
       {"SPECIFY IDEAL CUTOFF FREQUENCY", "SPECIFY ALPHA FOR GENERALIZED HAMMING WINDOW",
        "GENERALIZED HAMMING WINDOW-NF=  21", "ALPHA =       .5000000"}},
  };
  for (const Case& c : cases) {
    std::string answers = script({"", "4", "1"});
    for (const std::string& a : c.answers) answers += script({a});
    const auto r = run(answers + script({""}));
    EXPECT_EQ(r.status, console::kStatusCompleted) << c.log[0];
    const auto log = file_lines("narvok.LOG");
    ASSERT_GE(log.size(), 6 + c.log.size());
    EXPECT_EQ(std::vector<std::string>(log.begin() + 6, log.begin() + 6 + c.log.size()), c.log);
    std::size_t at = 0;
    for (const std::string& p : c.prompts) {
      const std::size_t found = r.screen.find(p, at);
      ASSERT_NE(found, std::string::npos) << p << " after position " << at << "\n" << r.screen;
      at = found + p.size();
    }
    // The report lines (all but the questions) are notices: once on a
    // pipe, and on a terminal once more after the next clear, which would
    // otherwise wipe them unread.
    const auto t = run(answers + script({""}), true);
    for (const std::string& p : c.prompts) {
      if (p.starts_with("SPECIFY")) continue;
      const std::size_t first = r.screen.find(p);
      EXPECT_EQ(r.screen.rfind(p), first) << p;
      const std::size_t again = t.screen.find(p, t.screen.find(p) + 1);
      ASSERT_NE(again, std::string::npos) << p;
      EXPECT_NE(t.screen.rfind('\f', again), t.screen.rfind('\f', t.screen.find(p))) << p;
    }
  }
}

TEST_F(NarvokDialogue, EvenLowpassIsMirroredAroundTwoMiddleValues) {
  run(script({"", "4", "0", "1", "1", "4", ".25", ""}));
  const auto lines = file_lines("filter.dat");
  ASSERT_EQ(lines.size(), 4u);
  // c(2), c(1), c(1), c(2) with c(1) = sin(pi/4)/(pi/2), c(2) = sin(3pi/4)/(3pi/2),
  // in single precision (0.45015812).
  EXPECT_EQ(lines[1], "   4.501581E-001");
  EXPECT_EQ(lines[2], lines[1]);
  EXPECT_EQ(lines[0], "   1.500527E-001");
  EXPECT_EQ(lines[3], lines[0]);
}

// After each design, what filter.dat achieves: a line per band of the
// ideal response and per cutoff, and a flag for a design that does not
// separate its bands (a Chebyshev window whose width is far too small for
// its length: a peak gain of +93 dB, and no -6 dB point). Edges are
// rounded into their bands.
TEST_F(NarvokDialogue, TheAchievedResponseFollowsEachDesign) {
  struct Row {
    const char* name;
    std::vector<std::string> answers;
    std::vector<std::string> lines;
    bool flagged;
  };
  const Row rows[] = {
      {"Kaiser lowpass",
       {"1", "6", "61", ".2", "60."},
       {"   Passband 0.0000-0.1698: ripple 0.01 dB", "   Stopband 0.2302-0.5000: attenuation 59.71 dB",
        "   Cutoff 0.2000: -6 dB at 0.2000"},
       false},
      {"Hamming bandpass",
       {"3", "3", "41", ".1", ".3"},
       {"   Stopband 0.0000-0.0582: attenuation 54.61 dB", "   Passband 0.1420-0.2583: ripple 0.02 dB",
        "   Stopband 0.3414-0.5000: attenuation 53.26 dB", "   Cutoff 0.1000: -6 dB at 0.1000",
        "   Cutoff 0.3000: -6 dB at 0.3000"},
       false},
      {"collapsed Chebyshev highpass",
       {"2", "7", "18", "0.3126918", "68.1122", "0.0001147"},
       {"   The ripple follows from the length and the width: DP = 29026.3300000 (-89.26 dB); the ripple "
        "entered is not used.",
        "   Stopband 0.0000-0.3126: attenuation -92.73 dB", "   Passband 0.3127-0.5000: ripple 92.73 dB",
        "   Cutoff 0.3127: no -6 dB point",
        "   Warning: the design does not separate its bands (ripple 92.73 dB, attenuation -92.73 dB); verify "
        "it"},
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string answers = "\n4\n0\n";  // key, no plot, no log
    for (const std::string& a : row.answers) answers += a + "\n";
    const auto r = run(answers + "\n");
    EXPECT_EQ(r.status, console::kStatusCompleted);
    std::size_t from = 0;
    for (const std::string& line : row.lines) {
      const std::size_t at = r.screen.find("\n" + line, from);
      ASSERT_NE(at, std::string::npos) << line;
      from = at + 1;
    }
    EXPECT_EQ(r.screen.find("Warning") != std::string::npos, row.flagged);
  }
}

TEST_F(NarvokDialogue, MenusAskAgainOnAnswersOutOfRange) {
  const auto r = run(script({"", "0", "7", "4", "1",  // plot menu twice more before 4
                             "5", "9", "1",           // filter type asked again, no clearing
                             "8", "0", "1",           // window menu asked again, clearing
                             "2", "1025", "3",        // lowpass: length 2 and 1025 refused
                             ".25", ""}));
  EXPECT_EQ(r.status, console::kStatusCompleted);
  auto count = [&](const std::string& s) {
    std::size_t n = 0;
    for (std::size_t p = 0; (p = r.screen.find(s, p)) != std::string::npos; ++p) ++n;
    return n;
  };
  EXPECT_EQ(count("Enter the type of Plot (1,2,3, or 4)-->"), 3u);
  EXPECT_EQ(count("Press RETURN to quit"), 3u + 1u);  // 3 for the design, 1 to quit
  EXPECT_EQ(count("Enter the type of Window (1 to 7)-->"), 3u);
  EXPECT_EQ(count("Enter Number of Filters"), 3u);
  // The filter-type re-prompt does not clear the screen; the window one does.
  const auto filter_menu = r.screen.find("Select the Filter Type");
  const auto window_menu = r.screen.find("Select the Window Type");
  EXPECT_EQ(r.screen.substr(filter_menu, window_menu - filter_menu).find('\f'),
            r.screen.substr(filter_menu, window_menu - filter_menu).rfind('\f'));
  EXPECT_EQ(file_lines("filter.dat").size(), 3u);
}

// A whole line of the screen, which a clear (a form feed) may end.
bool shows_line(const std::string& screen, const std::string& line) {
  for (std::size_t at = screen.find("\n" + line); at != std::string::npos;
       at = screen.find("\n" + line, at + 1)) {
    const std::size_t end = at + 1 + line.size();
    if (end == screen.size() || screen[end] == '\n' || screen[end] == '\f') return true;
  }
  return false;
}

// Each menu and length re-ask says what it allows.
TEST_F(NarvokDialogue, ReAsksNameTheAllowedRange) {
  struct Case {
    std::string answers;
    const char* notice;
  };
  const std::string quit = script({"0", "0"});  // no log, quit at the filter type
  const std::string lowpass = script({"", "4", "0", "1", "1"});
  const Case cases[] = {
      {script({"", "7", "4"}) + quit, "   Out of range: 7 (allowed: 1 to 4)"},
      {script({"", "0", "4"}) + quit, "   Out of range: 0 (allowed: 1 to 4)"},
      {script({"", "1", "5", "1"}) + quit, "   Out of range: 5 (allowed: 1 to 3)"},
      {script({"", "4", "0", "9", "0"}), "   Out of range: 9 (allowed: 0 to 4)"},
      {script({"", "4", "0", "1", "8", "1", "21", ".25", ""}), "   Out of range: 8 (allowed: 1 to 7)"},
      {lowpass + script({"2", "21", ".25", ""}), "   Out of range: 2 (allowed: 3 to 1024)"},
      {script({"", "4", "0", "2", "1", "1024", "21", ".25", ""}),
       "   Out of range: 1024 (allowed: 3 to 1023)"},
      {script({"", "4", "0", "3", "1", "3", "21", ".1", ".3", ""}),
       "   Out of range: 3 (allowed: 4 to 1024)"},
      {script({"", "4", "0", "4", "1", "1025", "21", ".1", ".3", ""}),
       "   Out of range: 1025 (allowed: 4 to 1023)"},
  };
  // The odd-length rule is named where it is what refuses the length.
  const auto odd = run(script({"", "4", "0", "4", "1", "1024", "21", ".1", ".3", ""}));
  EXPECT_TRUE(shows_line(odd.screen,
                         "   A bandstop length must be odd: 1024 would become 1025, beyond the 1024 "
                         "coefficients held"))
      << odd.screen;
  for (const Case& c : cases) {
    const auto r = run(c.answers);
    EXPECT_EQ(r.status, console::kStatusCompleted) << c.notice;
    EXPECT_TRUE(shows_line(r.screen, c.notice)) << c.notice << r.screen;
  }
}

TEST_F(NarvokDialogue, LengthLimitsPerFilterType) {
  struct Case {
    const char* type;
    const char* refused;
    const char* accepted;
    std::size_t lines;
  };
  const Case cases[] = {
      {"1", "2", "1024", 1024},
      {"3", "3", "4", 4},
      {"2", "1024", "1023", 1023},  // 1024 would become 1025 by the odd-length rule
      {"4", "1024", "1022", 1023},
  };
  for (const Case& c : cases) {
    const bool band = c.type[0] == '3' || c.type[0] == '4';
    const std::string cut = band ? script({".1", ".3"}) : script({".25"});
    const auto r = run(script({"", "4", "0", c.type, "1", c.refused, c.accepted}) + cut + script({""}));
    EXPECT_EQ(r.status, console::kStatusCompleted) << c.type;
    EXPECT_EQ(file_lines("filter.dat").size(), c.lines) << c.type;
  }
}

TEST_F(NarvokDialogue, LogAnswerOtherThanOneLeavesAnOldLogAlone) {
  write_text_file("narvok.LOG", "earlier run");
  run(script({"", "4", "2", "1", "1", "3", ".25", ""}));
  EXPECT_EQ(file_text("narvok.LOG"), "earlier run");
  EXPECT_FALSE(file_exists("narvok.BAK"));
}

TEST_F(NarvokDialogue, LogRotationKeepsThePreviousRun) {
  write_text_file("narvok.LOG", "earlier run");
  write_text_file("narvok.BAK", "older run");
  run(script({"", "4", "1", ""}));
  EXPECT_EQ(file_text("narvok.BAK"), "earlier run");
  EXPECT_EQ(file_text("narvok.LOG"), "");
}

TEST_F(NarvokDialogue, EveryWayOutLeavesTheLogComplete) {
  struct Case {
    std::string answers;
    int32_t status;
    const char* message;
  };
  const Case cases[] = {
      {script({"", "4", "1", "1", "1", "21", "abc"}), console::kStatusInputError,
       "Input error: \"abc\" is not a valid number"},
      {script({"", "4", "1", "1", "1", "21"}), console::kStatusInputEnded,
       "Input ended before the design was finished"},
  };
  for (const Case& c : cases) {
    const auto r = run(c.answers);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.screen.find(c.message), std::string::npos);
    const auto log = file_lines("narvok.LOG");  // every line with its CR LF
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log.back(), "   Rectangular Window");
  }
}

TEST_F(NarvokDialogue, UnwritableFilesAreReportedAndTheDesignGoesOn) {
  std::filesystem::create_directory("filter.dat");  // cannot be opened as a file
  // A log that is a directory, with a backup that cannot be replaced.
  std::filesystem::create_directories("narvok.LOG");
  std::filesystem::create_directories("narvok.BAK/keep");
  const auto r = run(script({"", "4", "1", "1", "1", "3", ".25", ""}));
  EXPECT_EQ(r.status, console::kStatusWriteFailed);
  EXPECT_NE(r.screen.find("Cannot write \"narvok.LOG\": "), std::string::npos) << r.screen;
  // Reported once on a pipe, where no clear wipes it; on a terminal the
  // filter-type menu's clear does not wipe it unread.
  EXPECT_EQ(r.screen.find("Cannot write \"narvok.LOG\": "), r.screen.rfind("Cannot write \"narvok.LOG\": "));
  const auto t = run(script({"", "4", "1", "1", "1", "3", ".25", ""}), true);
  EXPECT_NE(t.screen.find("\fCannot write \"narvok.LOG\": "), std::string::npos) << t.screen;
  EXPECT_NE(r.screen.find("Cannot write \"filter.dat\": "), std::string::npos) << r.screen;
}

// A FIFO named filter.dat is written into, as the same design writes a
// file, and stays a FIFO: no new file is renamed over it.
TEST_F(NarvokDialogue, FilterDatThatIsAFifoIsWrittenInPlace) {
  const std::string design = script({"", "4", "0", "1", "1", "21", ".25", ""});
  filter_file::testing::expect_written_into_fifo("filter.dat", console::kStatusCompleted,
                                                 [&] { return run(design).status; });
}

TEST_F(NarvokDialogue, PlotChoicesReachTheStage) {
  run(script({"", "1", "3", "0", "1", "1", "21", ".25", "1", "1", "21", ".2", ""}));
  EXPECT_EQ(viewer_calls_, (std::vector<std::string>{"LINPLOT", "LOGPLOT", "LINPLOT", "LOGPLOT"}));
  EXPECT_EQ(file_lines("LINPLOT.DAT").size(), 513u);
  viewer_calls_.clear();
  run(script({"", "4", "0", "1", "1", "21", ".25", ""}));
  EXPECT_TRUE(viewer_calls_.empty());
}

TEST_F(NarvokDialogue, TheHundredthDesignShowsAsterisks) {
  std::string answers = script({"", "4", "1"});
  for (int i = 0; i < 100; ++i) answers += script({"1", "1", "3", ".25"});
  const auto r = run(answers + script({""}));
  EXPECT_NE(r.screen.find("****** FILTER DESIGN NUMBER 99 *******"), std::string::npos);
  EXPECT_NE(r.screen.find("****** FILTER DESIGN NUMBER ** *******"), std::string::npos);
}

}  // namespace
}  // namespace narvok
