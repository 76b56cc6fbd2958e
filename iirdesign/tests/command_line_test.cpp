// iirdesign's command line in-process, in a fresh directory: usage errors
// that write nothing, a design that writes what the dialogue writes, the
// JSON document, --strict, a refused order and --unit hz.
#include "iirdesign/command_line.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "iirdesign/iirdesign.hpp"

namespace iirdesign {
namespace {

using console::testing::file_exists;
using console::testing::file_text;

// One run's exit status with its report and its errors kept apart, so that a test can tell which
// stream a message went to.
struct CommandRun {
  int32_t status;
  std::string out, err;
};

// Calls run_command_line in-process with the program's name put in as argv[0], so the arguments
// given start with the first option. The argv array ends without a null pointer; its length is
// passed as the count.
CommandRun run(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "iirdesign");
  std::vector<const char*> argv;
  // The pointers borrow from the strings in arguments, so they are taken only after the insert,
  // which may move those strings, and nothing changes the vector before the call returns.
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int32_t status = run_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// The base that the tests vary: WP 1000 < WS 2000, below half of FS 10000. The --prototype pair
// has to stay last, because the usage test drops the last two entries to get a line without a
// prototype.
const std::vector<std::string> kLowpass{"--type", "lowpass", "--ws",        "2000",    "--wp",
                                        "1000",   "--fs",    "10000",       "--as",    "40",
                                        "--ap",   "1",       "--prototype", "elliptic"};

// Appends only: an option that the base already holds would then stand there twice, so changing a
// value is left to replacing. The base is taken by value, which keeps kLowpass intact.
std::vector<std::string> with(std::vector<std::string> base, std::initializer_list<std::string> more) {
  base.insert(base.end(), more);
  return base;
}

// The arguments with the values of some options replaced.
std::vector<std::string> replacing(std::vector<std::string> base,
                                   std::initializer_list<std::pair<std::string, std::string>> values) {
  // An option that is absent from the base is passed over silently, so a case must name options
  // the base holds. The scan stops one short of the end, since a match writes the entry after it.
  for (const auto& [option, value] : values)
    for (std::size_t i = 0; i + 1 < base.size(); ++i)
      if (base[i] == option) base[i + 1] = value;
  return base;
}

// The tests write and look for files by relative name, such as filter.sos, so a check that a file
// is absent means something only in a directory of the test's own.
class IirdesignCommandLine : public console::testing::TempDirTest {};

TEST_F(IirdesignCommandLine, UsageErrorsNameTheOptionAndWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string named;
  };
  const std::vector<std::string> no_prototype(kLowpass.begin(), kLowpass.end() - 2);
  // Several cases sit on or just past a limit: FS 4000 is exactly twice the highest edge 2000, and
  // more than twice is needed. AS 5 with AP 6 are each within their own range, so it is the pair
  // that is refused.
  const Case cases[] = {
      {with(no_prototype, {}), "--prototype: is needed"},
      {with(no_prototype, {"--prototype", "cauer"}), "--prototype"},
      {replacing(kLowpass, {{"--as", "160"}}), "--as: takes above 0 and at most 150 dB"},
      {replacing(kLowpass, {{"--ap", "12"}}), "--ap: takes above 0 and at most 10 dB"},
      {replacing(kLowpass, {{"--as", "5"}, {"--ap", "6"}}), "--ap"},
      {replacing(kLowpass, {{"--fs", "4000"}}), "--fs: takes more than twice the highest edge"},
      {replacing(kLowpass, {{"--ws", "900"}}), "--ws, --wp: takes edges 0 < WP < WS"},
      {with(kLowpass, {"--order", "0"}), "--order: takes 1 to 99"},
      {with(no_prototype, {"--prototype", "bessel", "--order", "100"}), "--order: takes 1 to 99"},
  };
  for (const Case& c : cases) {
    const CommandRun r = run(c.arguments);
    EXPECT_EQ(r.status, 2) << c.named;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    // No case gives --output, so filter.sos is the name a design would have been written to.
    EXPECT_FALSE(file_exists("filter.sos")) << c.named;
  }
}

TEST_F(IirdesignCommandLine, ADesignWritesTheSectionsTheDialogueWrites) {
  // Its own output name keeps this file apart from filter.sos, which the dialogue writes below.
  const CommandRun r = run(with(kLowpass, {"--output", "cli"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Check: every pole inside the unit circle; AP and AS met over every band"),
            std::string::npos);
  EXPECT_FALSE(file_exists("iirdesign.log"));  // only with --log
  const std::string from_options = file_text("cli.sos");

  // The numbers 2000, 1000, 10000, 40 and 1 are WS, WP, FS, AS and AP of kLowpass; a change to
  // either needs the same change in the other for the files to stay equal.
  console::testing::run_script(
      [](console::Console& c) { run_iirdesign(c, {}); },
      console::testing::script({"", "4", "1", "2000", "1000", "10000", "40", "1", "0"}));
  EXPECT_EQ(from_options, file_text("filter.sos"));

  // This run writes filter.sos again, so the dialogue's file has to be compared before it.
  EXPECT_EQ(run(with(kLowpass, {"--log"})).status, 0);
  EXPECT_NE(file_text("iirdesign.log").find("(as in filter.sos)"), std::string::npos);

  // The log names the file by the name given, also when --strict stages it.
  for (const char* strict : {"--log", "--strict"}) {
    EXPECT_EQ(run(with(kLowpass, {"--log", strict, "--output", "lp"})).status, 0) << strict;
    const std::string log = file_text("iirdesign.log");
    EXPECT_NE(log.find("(as in lp.sos)"), std::string::npos) << strict << log;
    EXPECT_EQ(log.find(".strict"), std::string::npos) << strict;
  }
}

TEST_F(IirdesignCommandLine, JsonHoldsTheOrderSectionsAndEveryBandsCheck) {
  const CommandRun r = run(with(kLowpass, {"--json"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["program"], "iirdesign");
  EXPECT_EQ(j["result"]["prototype"], "elliptic");
  EXPECT_EQ(j["result"]["order"], 4);
  // A second-order section holds two poles, so order 4 makes 4/2 = 2 sections.
  EXPECT_EQ(j["result"]["sections"].size(), 2u);
  const auto& bands = j["checks"]["sections"]["bands"];
  ASSERT_EQ(bands.size(), 2u);
  // The passband comes first. An elliptic passband ripples down to exactly AP, so its worst
  // attenuation is 1 dB up to rounding.
  EXPECT_NEAR(bands[0]["attenuation_db"].get<double>(), 1.0, 1e-9);
  EXPECT_TRUE(bands[1]["met"].get<bool>());
  EXPECT_TRUE(j["checks"]["warnings"].empty());
}

TEST_F(IirdesignCommandLine, AnOrderTooLowFailsUnderStrictAndARefusedOrderWritesNothing) {
  // Under --strict the warned design writes nothing: the earlier file stays.
  console::testing::write_text_file("filter.sos", "old\r\n");
  // The elliptic minimum here is order 4. An order that is asked for is never raised, so order 2
  // stays, its check misses, and --strict turns the miss into status 4 and withholds the log too.
  const CommandRun low = run(with(kLowpass, {"--order", "2", "--strict", "--log"}));
  EXPECT_EQ(low.status, 4);
  EXPECT_NE(low.out.find("the order asked for is too low"), std::string::npos);
  EXPECT_EQ(file_text("filter.sos"), "old\r\n");
  EXPECT_FALSE(file_exists("iirdesign.log"));
  // Cleared so that the last check of this test speaks of the refused run alone.
  std::remove("filter.sos");

  // The edges differ by one part in 10000. The Butterworth order is about 21.46, half the
  // logarithm of the ratio of the two attenuation excesses, over 1.069e-4, the logarithm of the
  // warped edge ratio: some 200,742, far above 99, so it returns before any section is designed.
  const CommandRun refused = run({"--type", "lowpass", "--ws", "1000.1", "--wp", "1000", "--fs", "10000",
                                  "--as", "150", "--ap", "0.001", "--prototype", "butterworth"});
  // The command line itself is valid here, hence status 1 and not the 2 of a usage error.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("No design: this specification needs order 200742, the limit is order 99"),
            std::string::npos);
  EXPECT_FALSE(file_exists("filter.sos"));
}

TEST_F(IirdesignCommandLine, EdgesInHertzGiveTheSameSectionsAndSayTheirUnit) {
  ASSERT_EQ(run(with(kLowpass, {"--output", "rad"})).status, 0);
  ASSERT_EQ(run(with(kLowpass, {"--unit", "hz", "--output", "hz"})).status, 0);
  const std::string rad = file_text("rad.sos"), hz = file_text("hz.sos");
  EXPECT_NE(hz.find("# frequencies in Hz, attenuations in dB"), std::string::npos);
  // The headers differ in their unit, so the comparison starts at the sections. Should the marker
  // be missing, substr throws and the test fails.
  EXPECT_EQ(rad.substr(rad.find("# one section")), hz.substr(hz.find("# one section")));
}

// Designs near DC and FS/2, where double precision is strained, with the
// verdict each deserves: the misses a sampled check missed, the sound
// designs it called missed or unbounded, and the order that rounding
// noise raised.
TEST_F(IirdesignCommandLine, VerdictsNearZeroAndHalfTheSamplingFrequencyAreTrue) {
  struct Case {
    std::vector<std::string> arguments;
    const char* order;   // the order line's start
    const char* missed;  // the band the check misses, or nullptr for a sound design
  };
  // With --strict a missed band shows in the exit status, 4 instead of 0, as well as in the text.
  const std::vector<std::string> hz{"--unit", "hz", "--strict"};
  // Where a band reaches up to FS/2, the expected label ends there: 8316.69/2 = 4158.345 and
  // 1.03144/2 = 0.51572.
  const Case cases[] = {
      {{"--prototype", "butterworth", "--type", "lowpass", "--ws", "24", "--wp", "20", "--fs", "48000",
        "--as", "120", "--ap", "0.1"},
       "Order: 87 (the minimum",
       nullptr},
      {{"--prototype", "chebyshev1", "--type", "bandpass", "--ws", "0.8656002812017085,1.2370395160749301",
        "--wp", "0.8661891339639637,0.8700188803488819", "--fs", "2.47408", "--as", "112.92", "--ap",
        "0.1971", "--order", "20"},
       "Order: 20 (as asked)",
       nullptr},
      {{"--prototype", "chebyshev2", "--type", "lowpass", "--ws", "25258.555578036197", "--wp",
        "25252.626916849295", "--fs", "50518.0", "--as", "63.205", "--ap", "0.002717"},
       "Order: 4 (the minimum",
       nullptr},
      {{"--prototype", "chebyshev1", "--type", "bandstop", "--ws",
        "0.008814741907211474,0.008882127424639261", "--wp", "0.004486520220617717,0.00888435573718983",
        "--fs", "8316.69", "--as", "102.1", "--ap", "0.1983"},
       "Order: 39",
       "passband 0.008884355737 to 4158.345 Hz"},
      {{"--prototype", "elliptic", "--type", "highpass", "--ws", "2.877844797797397e-06", "--wp",
        "2.8788534244715205e-06", "--fs", "1.03144", "--as", "142.83", "--ap", "0.3163"},
       "Order: 39",
       "passband 2.878853424e-06 to 0.51572 Hz"},
      {{"--prototype", "chebyshev2", "--type", "bandpass", "--ws",
        "0.007567968231315469,0.013400008172279534", "--wp", "0.00757050311362355,0.007638914742325561",
        "--fs", "1721.99", "--as", "119.19", "--ap", "1.467"},
       "Order: 39",
       "stopband 0 to 0.007567968231 Hz"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), hz.begin(), hz.end());
    const CommandRun r = run(arguments);
    const std::string said = r.out + r.err;
    EXPECT_NE(said.find(c.order), std::string::npos) << said;
    EXPECT_EQ(said.find("unbounded"), std::string::npos) << said;
    if (c.missed) {
      EXPECT_EQ(r.status, 4) << said;
      EXPECT_NE(said.find(std::string(c.missed) + ": worst"), std::string::npos) << said;
      EXPECT_NE(said.find("MISSED"), std::string::npos) << said;
    } else {
      EXPECT_EQ(r.status, 0) << said;
      EXPECT_NE(said.find("AP and AS met over every band"), std::string::npos) << said;
    }
  }
}

// Poles crowded at z = 1 make the monic sections' gain at DC overflow:
// the gain is spread over the sections, the header says so, and the
// filter keeps its response.
TEST_F(IirdesignCommandLine, AGainBeyondDoublesRangeIsSpreadOverTheSections) {
  // The poles lie about 2 pi 2/48000 = 2.6e-4 from z = 1. Some 87 such distances multiply to about
  // 1e-311, whose reciprocal is beyond the largest double, about 1.8e308.
  const CommandRun r = run({"--prototype", "butterworth", "--type", "lowpass", "--ws", "2.4", "--wp", "2",
                            "--fs", "48000", "--as", "120", "--ap", "0.1", "--unit", "hz", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["checks"]["warnings"].empty());
  const auto& sections = j["result"]["sections"];
  // WS/WP = 1.2 with AS 120 and AP 0.1 needs order 87: 43 pole pairs and one real pole, so 44
  // sections.
  ASSERT_EQ(sections.size(), 44u);
  // Gathered in one section the gain would be vanishingly small or zero there, so the leading
  // coefficient of every section is tested.
  for (const auto& s : sections) EXPECT_GT(std::abs(s[0].get<double>()), 1e-300);
  EXPECT_NE(file_text("filter.sos").find("# the gain is spread over every section's numerator"),
            std::string::npos);
  // An ordinary design overwrites the file and must not carry the note, which shows that the
  // spreading is kept for gains that need it.
  EXPECT_EQ(run(with(kLowpass, {})).status, 0);
  EXPECT_EQ(file_text("filter.sos").find("spread"), std::string::npos);
}

}  // namespace
}  // namespace iirdesign
