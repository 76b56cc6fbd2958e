// The iirdesign dialogue in-process on scripted answers, in a fresh
// directory: its prototype menu, its widened ranges, its files and
// notices; and once as the real program on a pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "iirdesign/iirdesign.hpp"

namespace iirdesign {
namespace {

using console::testing::file_lines;
using console::testing::run_script;
using console::testing::script;

// Compares whole lines, not parts of them, so a log line has to be given with its leading blank
// and a header line with its "# ".
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Expected in two forms: as part of the screen output, and in the log as a full line behind one
// blank.
const std::string kSound = "Check: every pole inside the unit circle; AP and AS met over every band";

class IirdesignDialogue : public console::testing::TempDirTest {
 protected:
  // Each string is one answer, consumed in order, so a question added to or dropped from the
  // dialogue shifts every later answer in these scripts. The files are then read back by bare
  // name, from the directory the run wrote them in.
  console::testing::ScriptRun run(std::initializer_list<std::string> answers, const Options& options = {}) {
    return run_script([&](console::Console& c) { run_iirdesign(c, options); }, script(answers));
  }
};

// After the menu answers 4 (elliptic) and 1 (lowpass) come WS, WP, FS, AS and AP; the closing 0
// leaves the menu.
TEST_F(IirdesignDialogue, AnEllipticLowpassWritesItsSectionsHeaderLogAndTheOneCheckLine) {
  // WP typed with more digits than single precision holds.
  const auto r = run({"", "4", "1", "2000", "1000.0000001", "10000", "40", "1", "0"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("3 = Chebyshev II (inverse Chebyshev)"), std::string::npos);
  EXPECT_NE(r.screen.find("Order: 4 (the minimum for this specification)"), std::string::npos);
  EXPECT_NE(r.screen.find(kSound), std::string::npos);

  const auto sos = file_lines("filter.sos");
  // Twelve header lines and two section rows. This has to be an ASSERT: the iterator range below
  // and sos[12] and sos[13] at the end would read past a shorter file.
  ASSERT_EQ(sos.size(), 14u);
  EXPECT_EQ(std::vector<std::string>(sos.begin(), sos.begin() + 4),
            (std::vector<std::string>{"# program = iirdesign", "# prototype = elliptic", "# design = 1",
                                      "# type = lowpass"}));
  // Single precision keeps about seven significant digits and would turn this edge into 1000; the
  // eleven typed digits must reach both files.
  EXPECT_TRUE(has_line(sos, "# WP = 1000.0000001"));
  EXPECT_TRUE(has_line(sos, "# order = 4"));
  // Order 4 factors into two second-order sections, one row each. An empty line would count as a
  // row too, since its l[0] is the terminating null character.
  EXPECT_EQ(std::count_if(sos.begin(), sos.end(), [](const std::string& l) { return l[0] != '#'; }), 2);

  const auto log = file_lines("iirdesign.log");
  EXPECT_TRUE(has_line(log, " Prototype: elliptic"));
  EXPECT_TRUE(has_line(log, " WP = 1000.0000001 rad/s"));
  EXPECT_TRUE(has_line(log, " Order: 4 (the minimum for this specification)"));
  EXPECT_TRUE(has_line(log, " " + kSound));
  // The log's rows are filter.sos's rows behind their control blank.
  EXPECT_TRUE(has_line(log, " " + sos[12]));
  EXPECT_TRUE(has_line(log, " " + sos[13]));
}

TEST_F(IirdesignDialogue, TheWidenedRangesAcceptAs150AndAp10AndRefuseWhatLiesBeyond) {
  // AS 160 and AP 12 are refused, AP 40 (not below AS = 30) too; an edge at
  // exactly FS/2 is refused.
  const auto r = run({"", "1", "1", "5000", "1000", "10000", "10001", "160", "30", "12", "40", "10", "0"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("You have entered invalid sampling freq. (more than twice every edge)"),
            std::string::npos);
  EXPECT_NE(r.screen.find("You have entered invalid stopband attn. (above 0, at most 150 dB)"),
            std::string::npos);
  const std::string passband = "You have entered invalid passband attn.";
  int refused = 0;
  // Searching on from at + 1 steps past the match just found, so each refusal counts once: one for
  // 12 and one for 40.
  for (std::size_t at = r.screen.find(passband); at != std::string::npos;
       at = r.screen.find(passband, at + 1))
    ++refused;
  EXPECT_EQ(refused, 2);
  EXPECT_NE(r.screen.find(kSound), std::string::npos);
  // Read before the second run, which works in the same directory and writes the same file name.
  EXPECT_TRUE(has_line(file_lines("filter.sos"), "# AP = 10"));

  // AS = 150 is the limit itself and must be accepted: the range includes its upper end.
  const auto wide = run({"", "2", "1", "1100", "1000", "10000", "150", ".001", "0"});
  EXPECT_NE(wide.screen.find(kSound), std::string::npos);
  EXPECT_TRUE(has_line(file_lines("filter.sos"), "# AS = 150"));
}

TEST_F(IirdesignDialogue, AnOrderAboveTheLimitIsRefusedWithTheOrderNeededAndTheDesignNumberKept) {
  // Two specifications in one script. The first, a Butterworth with edges 1000.1 and 1000, is
  // refused and the dialogue returns to the prototype menu; the elliptic one that follows is still
  // design 1, because a refusal uses up no number.
  const auto r = run({"", "1", "1", "1000.1", "1000", "10000", "150", ".001", "4", "1", "2000", "1000",
                      "10000", "40", "1", "0"});
  ASSERT_EQ(r.status, 0);
  const std::string refusal = "No design: this specification needs order 200742, the limit is order 99";
  EXPECT_NE(r.screen.find(refusal), std::string::npos);
  const auto log = file_lines("iirdesign.log");
  EXPECT_TRUE(has_line(log, " " + refusal));
  EXPECT_TRUE(has_line(file_lines("filter.sos"), "# design = 1"));
  EXPECT_TRUE(has_line(file_lines("filter.sos"), "# prototype = elliptic"));
}

TEST_F(IirdesignDialogue, APrototypeAndOrderGivenBeforehandSkipTheMenuAndFixTheOrder) {
  Options options;
  options.prototype = Prototype::chebyshev2;
  options.order = 9;
  // With the prototype given, the first menu answer is already the band: 3, a bandpass. Its edges
  // follow as WS1, WS2, WP1, WP2, then FS, AS and AP.
  const auto r = run({"", "3", "1000", "4000", "1500", "3000", "20000", "40", "1", "0"}, options);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.screen.find("Select the prototype"), std::string::npos);
  EXPECT_NE(r.screen.find("Order: 9 (as asked)"), std::string::npos);
  const auto sos = file_lines("filter.sos");
  EXPECT_TRUE(has_line(sos, "# prototype = chebyshev2"));
  EXPECT_TRUE(has_line(sos, "# type = bandpass"));
  // This is the prototype's order as asked; the bandpass transformation doubles the degree of the
  // filter itself.
  EXPECT_TRUE(has_line(sos, "# order = 9"));
}

TEST_F(IirdesignDialogue, ABandstopLogsThePassbandEdgeItMovedForALowerOrder) {
  // The upper passband edge 4000 moves to 3618.96, which raises the
  // selectivity from 1.89 to 2.12.
  const auto r = run({"", "4", "4", "1500", "3000", "1000", "4000", "10000", "40", "1", "0"});
  ASSERT_EQ(r.status, 0);
  const auto log = file_lines("iirdesign.log");
  EXPECT_TRUE(
      has_line(log, " Order: 4 (the minimum for this specification): prototype order 4, filter order 8"));
  EXPECT_TRUE(has_line(log,
                       " Passband edges moved into the transition bands, for a lower order: WP1 = 1000, WP2 "
                       "= 3618.959044 rad/s"));
  // The header keeps the edge as it was typed; the moved one is looked for in the log only.
  EXPECT_TRUE(has_line(file_lines("filter.sos"), "# WP2 = 4000"));
}

// A menu answer out of range is asked again with the reason, in the house's
// form.
TEST_F(IirdesignDialogue, BothMenusSayWhyTheyAskAgain) {
  // 7 is refused by the prototype menu and 4 accepted; 9 is then refused by the band menu, whose
  // range ends at 4, and 0 quits there.
  const auto r = run({"", "7", "4", "9", "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("Out of range: 7 (allowed: 0 to 5)"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("Out of range: 9 (allowed: 0 to 4)"), std::string::npos) << r.screen;
}

TEST_F(IirdesignDialogue, QuitAtThePrototypeMenuLeavesTheThreeLineLog) {
  const auto r = run({"", "0"});
  EXPECT_EQ(r.status, 0);
  // Compares the whole log, so quitting before any design must still leave the heading, and
  // nothing after it.
  EXPECT_EQ(file_lines("iirdesign.log"),
            (std::vector<std::string>{
                " IIR Filter Design in double precision:", " ======================================", ""}));
}

TEST_F(IirdesignDialogue, TheProgramOnAPipeDesignsAndEndsWithStatusZero) {
  // Prototype 5 is the Bessel and band 2 the highpass, so the stopband edge 1000 lies below the
  // passband edge 3000.
  const auto r =
      console::testing::run_process(console::testing::program_path("iirdesign"),
                                    script({"", "5", "2", "1000", "3000", "10000", "20", "3", "0"}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.output.find(kSound), std::string::npos);
  EXPECT_TRUE(has_line(file_lines("filter.sos"), "# prototype = bessel"));
}

// A file that cannot be written ends the run with the suite's status for
// it, whether it is the sections or the log.
TEST_F(IirdesignDialogue, AFileThatCannotBeWrittenIsNamedAndEndsWithStatusFive) {
  for (const char* file : {"filter.sos", "iirdesign.log"}) {
    // The previous pass leaves a directory under one of these names and perhaps a file under the
    // other; both go, so that only the name under test is blocked.
    for (const char* earlier : {"filter.sos", "iirdesign.log"}) std::filesystem::remove_all(earlier);
    // A directory in the file's place makes opening it for writing fail. The entry inside keeps it
    // from being removed like an empty directory.
    std::filesystem::create_directories(std::string(file) + "/in");
    // An ordinary elliptic lowpass within all the ranges, so the blocked file is what ends the run
    // with status 5.
    const auto r =
        console::testing::run_process(console::testing::program_path("iirdesign"),
                                      script({"", "4", "1", "2000", "1000", "10000", "40", "1", "0"}));
    EXPECT_EQ(r.exit_status, 5) << file << ": " << r.output;
    EXPECT_NE(r.output.find("Cannot write \"" + std::string(file) + "\""), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace iirdesign
