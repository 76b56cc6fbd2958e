// iirdesign's command line in-process, in a fresh directory: usage errors
// that write nothing, a design that writes what the dialogue writes, the
// JSON document, --strict, a refused order and --unit hz.
#include "iirdesign/command_line.hpp"

#include <gtest/gtest.h>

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

struct CommandRun {
  int32_t status;
  std::string out, err;
};

CommandRun run(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "iirdesign");
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int32_t status = run_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

const std::vector<std::string> kLowpass{"--type", "lowpass", "--ws",        "2000",    "--wp",
                                        "1000",   "--fs",    "10000",       "--as",    "40",
                                        "--ap",   "1",       "--prototype", "elliptic"};

std::vector<std::string> with(std::vector<std::string> base, std::initializer_list<std::string> more) {
  base.insert(base.end(), more);
  return base;
}

// The arguments with the values of some options replaced.
std::vector<std::string> replacing(std::vector<std::string> base,
                                   std::initializer_list<std::pair<std::string, std::string>> values) {
  for (const auto& [option, value] : values)
    for (std::size_t i = 0; i + 1 < base.size(); ++i)
      if (base[i] == option) base[i + 1] = value;
  return base;
}

class IirdesignCommandLine : public console::testing::TempDirTest {};

TEST_F(IirdesignCommandLine, UsageErrorsNameTheOptionAndWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string named;
  };
  const std::vector<std::string> no_prototype(kLowpass.begin(), kLowpass.end() - 2);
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
    EXPECT_FALSE(file_exists("filter.sos")) << c.named;
  }
}

TEST_F(IirdesignCommandLine, ADesignWritesTheSectionsTheDialogueWrites) {
  const CommandRun r = run(with(kLowpass, {"--output", "cli"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Check: every pole inside the unit circle; AP and AS met over every band"),
            std::string::npos);
  EXPECT_FALSE(file_exists("iirdesign.log"));  // only with --log
  const std::string from_options = file_text("cli.sos");

  console::testing::run_script(
      [](console::Console& c) { run_iirdesign(c, {}); },
      console::testing::script({"", "4", "1", "2000", "1000", "10000", "40", "1", "0"}));
  EXPECT_EQ(from_options, file_text("filter.sos"));

  EXPECT_EQ(run(with(kLowpass, {"--log"})).status, 0);
  EXPECT_TRUE(file_exists("iirdesign.log"));
}

TEST_F(IirdesignCommandLine, JsonHoldsTheOrderSectionsAndEveryBandsCheck) {
  const CommandRun r = run(with(kLowpass, {"--json"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["program"], "iirdesign");
  EXPECT_EQ(j["result"]["prototype"], "elliptic");
  EXPECT_EQ(j["result"]["order"], 4);
  EXPECT_EQ(j["result"]["sections"].size(), 2u);
  const auto& bands = j["checks"]["sections"]["bands"];
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_NEAR(bands[0]["attenuation_db"].get<double>(), 1.0, 1e-9);
  EXPECT_TRUE(bands[1]["met"].get<bool>());
  EXPECT_TRUE(j["checks"]["warnings"].empty());
}

TEST_F(IirdesignCommandLine, AnOrderTooLowFailsUnderStrictAndARefusedOrderWritesNothing) {
  // Under --strict the warned design writes nothing: the earlier file stays.
  console::testing::write_text_file("filter.sos", "old\r\n");
  const CommandRun low = run(with(kLowpass, {"--order", "2", "--strict", "--log"}));
  EXPECT_EQ(low.status, 4);
  EXPECT_NE(low.out.find("the order asked for is too low"), std::string::npos);
  EXPECT_EQ(file_text("filter.sos"), "old\r\n");
  EXPECT_FALSE(file_exists("iirdesign.log"));
  std::remove("filter.sos");

  const CommandRun refused = run({"--type", "lowpass", "--ws", "1000.1", "--wp", "1000", "--fs", "10000",
                                  "--as", "150", "--ap", "0.001", "--prototype", "butterworth"});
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
  EXPECT_EQ(rad.substr(rad.find("# one section")), hz.substr(hz.find("# one section")));
}

}  // namespace
}  // namespace iirdesign
