// firdesign as a user meets it: the dialogue driven by scripted answers,
// and the command line's statuses, files and JSON document.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "firdesign/command_line.hpp"
#include "firdesign/dialogue.hpp"
#include "firdesign/linear_phase.hpp"

namespace firdesign {
namespace {

using console::testing::run_script;
using console::testing::TempDirTest;

// Opened in binary so the "\r\n" line ends that the tests look for arrive unchanged on every
// platform. A file that cannot be opened gives an empty string, so a missing file shows up as a
// failed find and not as an exception.
std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct CommandRun {
  int32_t status;
  std::string out, err;
};

// Runs the command line in process, with string streams in place of the terminal. args is taken by
// value because the program name is put in front as argv[0]; the caller's list stays as it was and
// can be run again.
CommandRun command(std::vector<std::string> args) {
  args.insert(args.begin(), "firdesign");
  std::vector<const char*> argv;
  // argv points into the strings of args, so args must not grow or change from here until
  // run_command_line returns.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int32_t status = run_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

using Dialogue = TempDirTest;

// The script answers by position: all four band edges come first, then the two amplitudes, then
// the two weights. A question added or moved in the dialogue shifts every later answer.
TEST_F(Dialogue, AsksTheMethodThenDravonsQuestionsInDouble) {
  // Least squares, 31 taps, two bands (0-0.2 at 1, 0.25-0.5 at 0), weights 1
  // and 10 typed without a point (read as written), then quit.
  const auto run = run_script([](console::Console& c) { run_dialogue(c, DialogueOptions{}); },
                              "\n2\n31\n2\n0\n0.2\n0.25\n0.5\n1\n0\n1\n10\n0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.screen.find("Band 2: 0.25 to 0.5: worst deviation"), std::string::npos) << run.screen;
  const std::string dat = read_file("filter.dat");
  EXPECT_NE(dat.find("# method = least-squares\r\n# length = 31\r\n"), std::string::npos);
  // Sixteen decimals in scientific form make 17 significant digits, enough to read a double back
  // exactly. The typed weight 10 has to come out as 1.0000000000000000e+01.
  EXPECT_NE(dat.find("# band 2 = 2.5000000000000000e-01 5.0000000000000000e-01 0.0000000000000000e+00 "
                     "0.0000000000000000e+00 1.0000000000000000e+01"),
            std::string::npos);
  const std::string log = read_file("firdesign.log");
  EXPECT_NE(log.find("Method: least-squares"), std::string::npos);
  EXPECT_NE(log.find("Taps, h(0) first:"), std::string::npos);
}

// With 30 even-symmetric taps, h(0) equals h(29), h(1) equals h(28) and so on. The two of a pair
// stand at an even and an odd index, so at FS/2 they have opposite signs and cancel. After the
// refusal the script goes on with the number of bands; method, window and length are not given
// again.
TEST_F(Dialogue, RefusesAForcedZeroAndAsksTheBandsAgain) {
  // Window (Hann), 30 taps: a highpass band at FS/2 is refused for type II,
  // then a lowpass is designed.
  const auto run = run_script([](console::Console& c) { run_dialogue(c, DialogueOptions{}); },
                              "\n3\n5\n30\n1\n0.3\n0.5\n1\n1\n1\n0\n0.2\n1\n1\n0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.screen.find("where an even-symmetric filter of even length (type II) is zero"),
            std::string::npos);
  EXPECT_NE(read_file("filter.dat").find("# window = hann"), std::string::npos);
}

using CommandLine = TempDirTest;

TEST_F(CommandLine, StatusesOfUsageRefusalAndDesign) {
  struct Case {
    // Must hold at least two entries, since the failure message below prints args[1], the value of
    // --length.
    std::vector<std::string> args;
    int32_t status;
    const char* says;
  };
  // Status 2 goes with arguments that break the rules of the options, such as an upper edge of 0.6
  // above FS/2 = 0.5, or a band starting at 0.1 inside one that ends at 0.2. Status 1 goes with
  // well-formed requests that cannot be designed: 200000 taps, or odd symmetry with amplitude 1 at
  // frequency 0, where the paired taps cancel.
  const std::vector<Case> cases = {
      {{"--length", "31", "--band", "0,0.6,1"}, 2, "LO < HI <= FS/2"},
      {{"--length", "31", "--band", "0,0.2,1", "--band", "0.1,0.5,0"}, 2, "starts at or below"},
      {{"--length", "auto", "--band", "0,0.2,1,2"}, 2, "ripple=R or attenuation=A"},
      {{"--length", "31", "--band", "0,0.2,0,ripple=1"}, 2, "needs --length auto"},
      {{"--length", "31", "--kind", "hilbert", "--symmetry", "even", "--band", "0.1,0.4,1"},
       2,
       "odd symmetry"},
      {{"--length", "200000", "--band", "0,0.2,1"}, 1, "outside 3 to 131072"},
      {{"--length", "31", "--symmetry", "odd", "--band", "0,0.2,1"},
       1,
       "band 1 asks for a non-zero amplitude at 0"},
      {{"--length", "31", "--method", "least-squares", "--band", "0,0.2,1", "--band", "0.25,0.5,0"},
       0,
       "Band 2"},
  };
  for (const Case& c : cases) {
    const CommandRun r = command(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << " " << r.err;
    // The two streams are joined because refusals and the design's report are checked by the same
    // search, whichever stream carries them.
    EXPECT_NE((r.err + r.out).find(c.says), std::string::npos) << r.err << r.out;
  }
}

// The 70 dB belongs to the Kaiser window and the 60 dB to the second band's target; the file's
// band line must carry the 60.
TEST_F(CommandLine, JsonHoldsTheTapsTheirCheckAndConverged) {
  const CommandRun r =
      command({"--length", "auto", "--method", "window", "--window", "kaiser", "--attenuation", "70", "--fs",
               "48000", "--band", "0,8000,1,ripple=0.1", "--band", "10000,24000,0,attenuation=60", "--json",
               "--output", "lp", "--log"});
  ASSERT_EQ(r.status, 0) << r.err;
  // All of standard output is parsed, so any stray text beside the document under --json makes
  // this throw.
  const auto doc = nlohmann::json::parse(r.out);
  EXPECT_TRUE(doc["result"]["converged"].get<bool>());
  const auto taps = doc["result"]["taps"].get<std::vector<double>>();
  EXPECT_EQ(taps.size(), doc["result"]["length"].get<size_t>());
  // Index 1 is the second band, 10000 to 24000 Hz. The 0.01 dB is slack for the measured value
  // against its target.
  EXPECT_GE(doc["result"]["bands"][1]["attenuation_db"].get<double>(), 60.0 - 0.01);
  const std::string dat = read_file("lp.dat");
  EXPECT_NE(dat.find("# FS = 48000\r\n"), std::string::npos);
  EXPECT_NE(dat.find(" attenuation 6.0000000000000000e+01\r\n"), std::string::npos);
  EXPECT_NE(dat.find("# frequencies in Hz,"), std::string::npos);
  // --output renames only the .dat file here; the log keeps its own name.
  EXPECT_NE(read_file("firdesign.log").find("Taps, h(0) first:"), std::string::npos);
}

// --plots writes the three plot files of narvok and dravon from taps of
// any length: 513 lines each, the level that of |H(k/1024)| summed
// directly (a filter longer than the 1,024-point transform), and a file
// that cannot be written is named, status 5, the others still written.
TEST_F(CommandLine, PlotsWriteTheThreeDatFilesForAnyLength) {
  const std::vector<std::string> args = {"--length", "3001",   "--method",   "least-squares", "--band",
                                         "0,0.2,1",  "--band", "0.21,0.5,0", "--plots",       "--json"};
  const CommandRun r = command(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto taps = nlohmann::json::parse(r.out)["result"]["taps"].get<std::vector<double>>();
  // 513 points are k = 0 to 512 of 1024, both ends included: the last is 512/1024 = 0.5, which is
  // FS/2.
  std::vector<double> power(513);
  double peak = 0.0;
  for (size_t k = 0; k < power.size(); ++k) {
    const double m = magnitude_at(taps, static_cast<double>(k) / 1024.0);
    // Stores the power and updates the peak in one step; the peak is complete only after the loop,
    // so levels are formed later.
    peak = std::max(peak, power[k] = m * m);
  }
  for (const char* name : {"LINPLOT.DAT", "LOGPLOT.DAT", "PHAPLOT.DAT"}) {
    std::istringstream in(read_file(name));
    std::vector<double> values;
    // strtod stops at the first character that is not part of the number, so a carriage return
    // left by getline does no harm.
    for (std::string line; std::getline(in, line);) values.push_back(std::strtod(line.c_str(), nullptr));
    ASSERT_EQ(values.size(), 513u) << name;
    if (std::string(name) == "LOGPLOT.DAT") {
      // Levels are relative to the peak and floored at -70 dB: a power ratio of 1e-8 would be -80
      // and is expected as -70. A power of exactly zero gives minus infinity, which the floor also
      // turns into -70.
      for (size_t k = 0; k < values.size(); ++k)
        EXPECT_NEAR(values[k], std::max(10.0 * std::log10(power[k] / peak), -70.0), 1e-4) << k;
    }
  }
  // A directory of the same name makes opening the file for writing fail. The file from the first
  // run has to go first, or the directory could not be created.
  std::filesystem::remove("LOGPLOT.DAT");
  std::filesystem::create_directory("LOGPLOT.DAT");
  const CommandRun blocked = command(args);
  EXPECT_EQ(blocked.status, 5);
  EXPECT_NE((blocked.err + blocked.out).find("LOGPLOT.DAT"), std::string::npos) << blocked.err;
}

}  // namespace
}  // namespace firdesign

namespace firdesign {
namespace {

// A design that misses its target is never reported as done: a Warning
// line, status 4 under --strict, "converged": false; the file is written.
TEST_F(CommandLine, AMissedTargetWarnsAndIsStatusFourUnderStrict) {
  const std::vector<std::string> args = {
      "--length",    "auto",   "--method",         "window", "--window",
      "rectangular", "--band", "0,0.2,1,ripple=1", "--band", "0.25,0.5,0,attenuation=60"};
  const CommandRun plain = command(args);
  // Without --strict a missed target still ends with status 0; the warning is what tells the user.
  EXPECT_EQ(plain.status, 0);
  EXPECT_NE(plain.out.find("Warning: band 2 misses its attenuation of 60 dB"), std::string::npos)
      << plain.out;
  std::vector<std::string> strict = args;
  strict.push_back("--strict");
  strict.push_back("--json");
  const CommandRun s = command(strict);
  EXPECT_EQ(s.status, 4);
  // The document must still parse when the status is 4, so a script can read why the run failed.
  EXPECT_FALSE(nlohmann::json::parse(s.out)["result"]["converged"].get<bool>());
  EXPECT_NE(read_file("filter.dat").find("# window = rectangular"), std::string::npos);
}

}  // namespace
}  // namespace firdesign
