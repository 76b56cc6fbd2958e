// Whole dravon dialogues with scripted answers, in a temporary directory.
#include "dravon/dialogue.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "console/tests/test_support.hpp"
#include "dravon/fir2.hpp"
#include "dravon/tests/design_input.hpp"
#include "filter_file/tests/fifo_target.hpp"
#include "response/tests/dialogue_fixture.hpp"

namespace dravon {
namespace {

using console::testing::file_exists;
using console::testing::file_lines;
using console::testing::file_text;
using console::testing::run_script;
using console::testing::script;
using console::testing::write_text_file;

using DravonDialogue = response::testing::FirDialogueTest<dravon::run>;

// A value line: n blanks, then the text.
std::string pad(std::size_t n, const char* text) { return std::string(n, ' ') + text; }

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = 0; (p = text.find(what, p)) != std::string::npos; ++p) ++n;
  return n;
}

// The coefficients FIR2 gives for these bands.
std::vector<float> designed(int32_t n, std::initializer_list<float> edges, std::initializer_list<float> amps,
                            std::initializer_list<float> weights) {
  const DesignResult r = design(testing::make_input(n, edges, amps, weights));
  EXPECT_TRUE(has_coefficients(r.status));
  const auto h = full_response(r.half_response, n);
  return std::vector<float>(h.begin(), h.begin() + n);
}

// Key, no plot, log on; a lowpass of 31 and one of 4 (filter type answer
// 2 designs like 1); quit. Reals are read from 15 columns with 9 implied
// decimals: ".25" after 12 blanks ends in column 15, and "1000000000"
// without a point is 1.0.
const std::string kTwoLowpassDesigns = script({"",   "4",  "1",  //
                                               "1",  "31", "2", "0",          ".2", "            .25",
                                               ".5", "1.", "0", "1000000000", "1.",  //
                                               "2",  "4",  "2", "0",          ".1", ".4",
                                               ".5", "1.", "0", "1.",         "1.",  //
                                               ""});

TEST_F(DravonDialogue, TwoDesignsWithTheLog) {
  const auto r = run(kTwoLowpassDesigns);
  EXPECT_EQ(r.status, console::kStatusCompleted);
  EXPECT_NE(r.screen.find("\n\n\nThe Design is Completed\n"), std::string::npos);
  EXPECT_EQ(count(r.screen, "...........Program running..........."), 2u);

  const std::vector<float> first = designed(31, {0, .2f, .25f, .5f}, {1, 0}, {1, 1});
  const std::vector<float> second = designed(4, {0, .1f, .4f, .5f}, {1, 0}, {1, 1});
  auto design_block = [](const char* number, const std::string& n, std::vector<std::string> edges) {
    std::vector<std::string> block = {std::string(" ****** FILTER DESIGN NUMBER ") + number + " ******",
                                      "",
                                      "",
                                      " Type of Filter:",
                                      "        Multiple Bandpass/bandstop Filter",
                                      " Number of Filter coefficients:",
                                      n,
                                      " Normalized Band frequencies:"};
    block.insert(block.end(), edges.begin(), edges.end());
    const std::vector<std::string> rest = {" Amplitude Factors:",  pad(12, "1.0000"), pad(13, ".0000"),
                                           " Weighting Factors:",  pad(12, "1.0000"), pad(12, "1.0000"),
                                           " Filter Coefficients:"};
    block.insert(block.end(), rest.begin(), rest.end());
    return block;
  };
  std::vector<std::string> expected = design_block(
      " 1", pad(12, "31"), {pad(13, ".0000"), pad(13, ".2000"), pad(13, ".2500"), pad(13, ".5000")});
  for (float h : first) expected.push_back("        " + console::exp_field(h, 20, 10));
  expected.insert(expected.end(), 5, "");
  const auto second_block = design_block(
      " 2", pad(13, "4"), {pad(13, ".0000"), pad(13, ".1000"), pad(13, ".4000"), pad(13, ".5000")});
  expected.insert(expected.end(), second_block.begin(), second_block.end());
  for (float h : second) expected.push_back("        " + console::exp_field(h, 20, 10));
  expected.insert(expected.end(), 5, "");
  EXPECT_EQ(file_lines("dravon.LOG"), expected);

  // filter.dat: the last design, one list-directed real per line, symmetric.
  const auto lines = file_lines("filter.dat");
  ASSERT_EQ(lines.size(), 4u);
  for (std::size_t p = 0; p < 4; ++p) EXPECT_EQ(lines[p], console::list_record({console::real(second[p])}));
  EXPECT_EQ(lines[0], lines[3]);
  EXPECT_EQ(lines[1], lines[2]);
}

// A FIFO named filter.dat is written into, as the same design writes a
// file, and stays a FIFO: no new file is renamed over it.
TEST_F(DravonDialogue, FilterDatThatIsAFifoIsWrittenInPlace) {
  const std::string design =
      script({"", "4", "0", "1", "31", "2", "0", ".2", ".25", ".5", "1.", "0", "1.", "1.", ""});
  filter_file::testing::expect_written_into_fifo("filter.dat", console::kStatusCompleted,
                                                 [&] { return run(design).status; });
}

TEST_F(DravonDialogue, OpeningScreenAndMenus) {
  const auto r = run(script({"", "4", "0", ""}));
  const std::vector<std::string> shown = {
      std::string(1, '\n').append(24, ' ').append("F I R  F I L T E R  D E S I G N\n"),
      std::string(1, '\n').append(14, ' ').append("U S I N G  R E M E Z   E X C H A N G E  M E T H O D\n"),
      "Press any key to continue",
      "Select the type of Frequency Response Plot\n\n\n\n" + std::string(14, ' ') +
          "1 = Magnitude versus Frequency Plot only\n",
      std::string(14, ' ') + "4 = No Frequency Plot\n\n\n\nEnter the type of Plot (1,2,3, or 4)-->",
      "Do you like to log the program output in a file?\nEnter 1 for yes and 0 for no-->",
      std::string(9, ' ') + "Select the Filter Type\n",
      std::string(19, ' ') + "1 = Multiple Passband/Stopband Filter\n" + std::string(19, ' ') +
          "0 = Quit the Program\n\n\n\nEnter the Type of Filter(1,2, or 3) or....\n"
          "Press RETURN to quit the Program.....>",
  };
  for (const auto& s : shown) EXPECT_NE(r.screen.find(s), std::string::npos) << s;
  EXPECT_EQ(r.status, console::kStatusCompleted);
  EXPECT_FALSE(file_exists("dravon.LOG"));  // log answer 0
}

// The plot answers are not checked; the magnitude menu is skipped for 2
// and 4 only, and the stage reads unexpected answers as its defaults.
TEST_F(DravonDialogue, PlotChoicesReachTheStage) {
  struct Case {
    std::vector<std::string> choices;
    bool magnitude_menu;
    std::vector<std::string> plots;
  };
  const Case cases[] = {
      {{"1", "1"}, true, {"LINPLOT"}},
      {{"2"}, false, {"PHAPLOT"}},
      {{"3", "3"}, true, {"LINPLOT", "LOGPLOT", "PHAPLOT"}},
      {{"4"}, false, {}},
      {{"5", "7"}, true, {"LOGPLOT"}},
      {{"0", "2"}, true, {"LOGPLOT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("plot type " + c.choices[0]);
    viewer_calls_.clear();
    std::string answers = script({""});
    for (const auto& a : c.choices) answers += a + "\n";
    answers += script({"0", "1", "21", "2", "0", ".2", ".3", ".5", "1.", "0", "1.", "1.", ""});
    const auto r = run(answers);
    EXPECT_EQ(r.status, console::kStatusCompleted);
    EXPECT_EQ(r.screen.find("Select the type of Magnitude vs. Frequency Plot") != std::string::npos,
              c.magnitude_menu);
    EXPECT_EQ(viewer_calls_, c.plots);
    EXPECT_EQ(file_lines("filter.dat").size(), 21u);
  }
}

TEST_F(DravonDialogue, RefusedAnswersAreAskedAgain) {
  const auto r = run(script({"",   "4",  "1",  "1",   "2",  "129", "", "3",  // N: three refusals
                             "1",  "6",  "12", "2",                          // NB: three refusals
                             "0",  ".3", ".2", ".5",                         // overlapping bands
                             "0",  ".2", ".2", ".5",              // band starting at the previous stop
                             "0",  ".2", ".3", ".6",              // edge above 0.5
                             "0",  ".1", ".4", ".5",  "1.", "0",  //
                             "1.", "0",  "1.", "-1.",             // weights must be positive
                             "1.", "1.", ""}));
  EXPECT_EQ(r.status, console::kStatusCompleted);
  EXPECT_EQ(count(r.screen, "Enter Number of Filter coefficients"), 4u);
  EXPECT_EQ(count(r.screen, "\n   Error in Number of Coefficients...\n"), 3u);
  EXPECT_EQ(count(r.screen, "Enter Number of Bands-->"), 4u);
  EXPECT_EQ(count(r.screen, "\n   Error in Number of Bands...\n"), 3u);
  EXPECT_EQ(count(r.screen, "Enter  4 values for normalized band frequencies"), 4u);
  EXPECT_EQ(count(r.screen, "\n   Error in Band Frequencies...\n"), 3u);
  EXPECT_EQ(count(r.screen, "Enter Amplitude Factors for 2 Bands"), 1u);
  EXPECT_EQ(count(r.screen, "Enter Weighting Factors for 2 Bands"), 3u);
  EXPECT_EQ(count(r.screen, "\n   Error in Weighting Factors...\n"), 2u);
  // Each refusal names its rule.
  EXPECT_EQ(count(r.screen, "\n   The number of coefficients must be 3 to 128\n"), 3u);
  EXPECT_EQ(count(r.screen, "\n   The number of bands must be 2 to 5\n"), 3u);
  EXPECT_EQ(
      count(r.screen,
            "\n   Every edge must lie in 0 to 0.5, each band start at or below its stop and above the stop "
            "of the band before\n"),
      3u);
  EXPECT_EQ(count(r.screen, "\n   Every weighting factor must be more than 0\n"), 2u);
  // The values out of their range by name, as read.
  EXPECT_EQ(count(r.screen, "\n   Out of range: 6.000000E-001 (allowed: 0 to 0.5)\n"), 1u);
  EXPECT_EQ(count(r.screen, "\n   Out of range: .0000000 (allowed: more than 0)\n"), 1u);
  EXPECT_EQ(count(r.screen, "\n   Out of range: -1.0000000 (allowed: more than 0)\n"), 1u);
  EXPECT_EQ(count(r.screen, "Out of range"), 3u);
  // Rejected answers leave the log alone: one band layout, the accepted one.
  const auto log = file_lines("dravon.LOG");
  ASSERT_GE(log.size(), 18u);
  EXPECT_EQ(log[6], pad(13, "3"));
  EXPECT_EQ(log[8], pad(13, ".0000"));
  EXPECT_EQ(log[9], pad(13, ".1000"));
  EXPECT_EQ(log[17], pad(12, "1.0000"));  // the last weight, after -1 and 0
  EXPECT_EQ(file_lines("filter.dat").size(), 3u);
}

TEST_F(DravonDialogue, BandsTheDesignCannotHoldAreAskedAgain) {
  struct Case {
    std::string refused;  // N, NB, edges, amplitudes, weights as typed
    std::string message;
  };
  const Case cases[] = {
      {script({"128", "2", "0", ".001", ".4", ".401"}),
       "   Error in Band Frequencies: too narrow for the Number of Coefficients..."},
      {script({"21", "2", "0", "0", ".000000000001", ".5"}),
       "   Error in Band Frequencies: band edges too close together..."},
      {script({"31", "2", "0", ".2", ".25", ".5", "3.E38", "0", "1.", "1."}),
       "   Error in Band Specification: the design overflows single precision..."},
      // Plain amplitudes and weights: a band region this narrow for 128
      // coefficients overflows in the back-conversion of the stretched variable.
      {script({"128", "2", ".4", ".45", ".46", ".5", "1.", "0", "1.", "1."}),
       "   Error in Band Specification: the design overflows single precision..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto r = run(script({"", "4", "0", "1"}) + c.refused +
                       script({"0", ".2", ".3", ".5", "1.", "0", "1.", "1.", ""}));
    EXPECT_EQ(r.status, console::kStatusCompleted);
    EXPECT_EQ(count(r.screen, "\n" + c.message + "\n"), 1u) << r.screen;
    // A record holds at most 80 characters, its control blank among them:
    // the refusal fits the 80-column console without wrapping.
    EXPECT_LE(c.message.size(), 79u);
    EXPECT_EQ(count(r.screen, "values for normalized band frequencies"), 2u);
    EXPECT_NE(file_lines("filter.dat")[0].find("E-"), std::string::npos);  // a finite, small coefficient
  }
}

// A design whose deviation stops growing reports it on the screen and is
// still written and plotted.
TEST_F(DravonDialogue, FailureToConvergeIsReportedAndTheDesignStands) {
  const std::string report = failure_report_record(8);
  EXPECT_EQ(report.size(), 206u);
  EXPECT_NE(report.find("NUMBER OF ITERATIONS =   8IF THE NUMBER OF"), std::string::npos);

  const auto r = run(script({"",    "1",   "2",  "1", "1", "29", "3",  ".11", ".18", ".23",
                             ".26", ".41", ".5", "0", "0", "1.", "4.", "7.",  "8.",  ""}));
  EXPECT_EQ(r.status, console::kStatusCompleted);
  EXPECT_NE(r.screen.find("...........Program running...........\n" + report.substr(1)), std::string::npos);
  EXPECT_EQ(file_lines("filter.dat").size(), 29u);
  EXPECT_EQ(viewer_calls_, (std::vector<std::string>{"LOGPLOT"}));
  // Nothing of the report goes to the log.
  EXPECT_EQ(file_text("dravon.LOG").find("FAILURE"), std::string::npos);
}

// A screen that says it is a terminal: a clear wipes what it showed, and
// only what follows the last clear is still to be read.
class RecordingTerminal final : public console::Screen {
 public:
  void write(std::string_view chars) override { text_.append(chars); }
  void clear() override { text_ += '\f'; }
  void flush() override {}
  bool is_terminal() const override { return true; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// After each design, the deviation of every band and the warnings that
// apply; the failure report too. On a terminal they stand above the next
// menu, after the screen clear; none of them goes to the log.
TEST_F(DravonDialogue, DesignCheckNoticesOutliveTheNextClear) {
  struct Case {
    std::string name;
    std::string design;  // N, NB, edges, amplitudes, weights
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  };
  const std::string deviation = R"(   Band \d: deviation \d\.\d{4}E[-+]\d\d, )";
  const Case cases[] = {
      {"sound lowpass",
       script({"31", "2", "0", ".2", ".25", ".5", "1.", "0", "1.", "1."}),
       {"   Band 1: deviation ", ", ripple ", "   Band 2: deviation ", ", attenuation "},
       {"Warning", "FAILURE", "Band 3"}},
      {"pass limit",
       script({"127", "5",  "0", ".055", ".08", ".105", ".125", ".14", ".22", ".38", ".44", ".5",  //
               "1.",  ".5", "0", ".25",  "1.",  "1.",   "2.",   "3.",  "2.",  "1."}),
       {"   Band 5: deviation ", "   Warning: no convergence after 25 iterations; verify the design",
        "   Warning: the design misses its equiripple level; verify it"},
       {"FAILURE"}},
      {"ill-conditioned",
       script({"101", "2", ".1", ".2", ".25", ".4", "1.", "0", "1.", "1."}),
       {"   Band 2: deviation ", "   Warning: the design misses its equiripple level; verify it"},
       {"no convergence", "FAILURE"}},
      {"failure to converge",
       script({"29", "3", ".11", ".18", ".23", ".26", ".41", ".5", "0", "0", "1.", "4.", "7.", "8."}),
       {failure_report_record(8).substr(1), "   Band 3: deviation "},
       {"no convergence"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(script({"", "4", "1", "1"}) + c.design + script({""}));
    RecordingTerminal screen;
    auto keyboard = console::stream_keyboard(in);
    console::Console console(screen, *keyboard);
    EXPECT_EQ(console::run_dialogue(console, [this](console::Console& con) { dravon::run(con, viewer_); }),
              console::kStatusCompleted);
    // The screen of the menu after the design, the last one before the end.
    const std::string& text = screen.text();
    const std::string after = text.substr(text.rfind('\f'));
    ASSERT_NE(after.find("Select the Filter Type"), std::string::npos);
    for (const auto& s : c.shown) EXPECT_NE(after.find(s), std::string::npos) << s;
    for (const auto& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << s;
    std::smatch match;
    EXPECT_TRUE(std::regex_search(after, match, std::regex(deviation))) << after;
    const std::string log = file_text("dravon.LOG");
    for (const char* word : {"Band 1", "deviation", "Warning", "FAILURE"})
      EXPECT_EQ(log.find(word), std::string::npos);
  }
}

TEST_F(DravonDialogue, LogRotation) {
  write_text_file("dravon.LOG", "earlier run");
  write_text_file("dravon.BAK", "older run");
  run(script({"", "4", "2", ""}));  // log answer 2: no log, no rotation
  EXPECT_EQ(file_text("dravon.LOG"), "earlier run");
  EXPECT_EQ(file_text("dravon.BAK"), "older run");
  run(script({"", "4", "1", ""}));
  EXPECT_EQ(file_text("dravon.BAK"), "earlier run");
  EXPECT_EQ(file_text("dravon.LOG"), "");
}

TEST_F(DravonDialogue, InputEndingMidDesignLeavesTheLogComplete) {
  const auto r = run(script({"", "4", "1", "1", "21", "2", "0"}));
  EXPECT_EQ(r.status, console::kStatusInputEnded);
  const auto log = file_lines("dravon.LOG");
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log.back(), pad(12, "21"));
}

TEST_F(DravonDialogue, TheHundredthDesignShowsAsterisks) {
  std::string answers = script({"", "4", "0"});
  for (int i = 0; i < 100; ++i)
    answers += script({"1", "3", "2", "0", ".1", ".4", ".5", "1.", "0", "1.", "1."});
  const auto r = run(answers + script({""}));
  EXPECT_NE(r.screen.find("****** FILTER DESIGN NUMBER 99 ******"), std::string::npos);
  EXPECT_NE(r.screen.find("****** FILTER DESIGN NUMBER ** ******"), std::string::npos);
}

// A design handed to the dialogue is taken in place of designing again
// when the answers give its input, and only then: marked here by a centre
// tap of its own, which shows in filter.dat.
TEST_F(DravonDialogue, APreparedDesignIsTakenForItsOwnInputOnly) {
  const DesignInput input = testing::make_input(31, {0, .2f, .25f, .5f}, {1, 0}, {1, 1});
  PreparedDesign prepared{input, design(input), {}};
  prepared.result.half_response[15] = 0.75f;  // h(16), the centre of 31 taps
  const std::string answers =
      script({"", "4", "0", "1", "31", "2", "0", ".2", ".25", ".5", "1.", "0", "1.", "1.", ""});
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same);
    RunSettings settings;
    settings.prepared = prepared;
    if (!same) settings.prepared->input.weights[1] = 2.0f;
    const auto r = run_script(
        [&](console::Console& c) {
          dravon::run(
              c, [](const std::string&) {}, settings);
        },
        answers);
    EXPECT_EQ(r.status, console::kStatusCompleted);
    const auto lines = file_lines("filter.dat");
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[15] == "   7.500000E-001", same) << lines[15];
  }
}

}  // namespace
}  // namespace dravon
