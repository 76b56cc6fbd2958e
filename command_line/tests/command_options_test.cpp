// The shared pieces of the command lines: answers that the dialogue's
// readers take back exactly, numbers taken as written, usage errors that
// name their option, the hidden dialogue run and the end of a design.
#include "command_line/command_options.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <sstream>
#include <string>
#include <vector>

#include "command_line/scripted_dialogue.hpp"
#include "console/read_field.hpp"

namespace console {
namespace {

// Each value, through its answer text, comes back unchanged from every
// reader a dialogue uses, and fits the narrowest field (14 columns).
TEST(AnswerText, EveryReaderTakesTheValueBackExactly) {
  const float values[] = {0.2f,  60.0f,   1e-7f,   0.4999999f, 0.25f, 1.0f, 123456.789f,
                          75.0f, FLT_MIN, FLT_MAX, 1e-45f,     3e-3f, 0.0f, 1234567.0f};
  for (const float v : values) {
    const std::string text = answer_text(v);
    EXPECT_LE(text.size(), 14u) << text;
    EXPECT_EQ(read_fixed_field(text, 14, 7).value, v) << text;
    EXPECT_EQ(read_fixed_field(text, 15, 9).value, v) << text;
    const FreeRead free = read_free_real(text);
    EXPECT_EQ(free.status, FreeStatus::Value) << text;
    EXPECT_EQ(static_cast<float>(free.value), v) << text;
  }
  // A negative value keeps every digit within the 15 columns of the wider field.
  EXPECT_EQ(read_fixed_field(answer_text(-FLT_MIN), 15, 9).value, -FLT_MIN);
}

TEST(OptionValues, NumbersAreTakenAsWrittenOrRefusedNamingTheOption) {
  EXPECT_EQ(single_value("--ripple", "60"), 60.0f);  // no implied decimals
  EXPECT_EQ(single_value("--cutoff", ".2"), 0.2f);
  EXPECT_EQ(single_value("--cutoff", "2E-1"), 0.2f);
  EXPECT_EQ(double_value("--fs", "48000"), 48000.0);
  EXPECT_EQ(integer_value("--length", "+51"), 51);
  for (const char* bad : {"", "abc", "1e39", "nan", "inf", "0x10", "1,5", " 1", "1 ", "--", "e5"}) {
    try {
      single_value("--cutoff", bad);
      ADD_FAILURE() << "took \"" << bad << "\"";
    } catch (const UsageError& e) {
      EXPECT_EQ(e.option, "--cutoff");
      EXPECT_FALSE(e.message.empty());
    }
  }
  for (const char* bad : {"", "5.0", "auto", "99999999999", "1e3"}) {
    EXPECT_THROW(integer_value("--length", bad), UsageError) << bad;
  }
  EXPECT_EQ(split_list("0,0.2,1,ripple=0.1"), (std::vector<std::string>{"0", "0.2", "1", "ripple=0.1"}));
  EXPECT_EQ(split_list("0.2,"), (std::vector<std::string>{"0.2", ""}));
  EXPECT_EQ(choice_value("--type", "bandstop", {"lowpass", "bandstop"}), 1u);
  try {
    choice_value("--type", "notch", {"lowpass", "bandstop"});
    ADD_FAILURE();
  } catch (const UsageError& e) {
    EXPECT_EQ(e.option, "--type");
    EXPECT_NE(e.message.find("lowpass, bandstop"), std::string::npos) << e.message;
  }
}

TEST(OptionParsing, AnUnknownOptionOrAMissingValueNamesTheOption) {
  const struct {
    std::vector<const char*> argv;
    std::string option;
  } cases[] = {
      {{"p", "--typo", "1"}, "--typo"},
      {{"p", "--type"}, "--type"},
      {{"p", "--type", "lowpass", "stray"}, "command line"},
  };
  for (const auto& c : cases) {
    std::string type;
    console::OptionParser parser{"p"};
    parser.add("--type", type);
    try {
      parse_arguments(parser, static_cast<int>(c.argv.size()), c.argv.data());
      ADD_FAILURE() << c.option;
    } catch (const UsageError& e) {
      EXPECT_EQ(e.option, c.option) << e.message;
    }
  }
  std::ostringstream err;
  report_usage_error(err, "prog", {"--cutoff", "takes above 0 and below 0.5"});
  EXPECT_EQ(err.str(), "prog: --cutoff: takes above 0 and below 0.5\nRun 'prog --help' for the options.\n");
}

// A dialogue that asks two values, refusing a negative one with a line of
// its own and asking it again, and reports the sum as a notice.
void two_values(Console& c) {
  c.show(" Two values");
  float sum = 0.0f;
  for (int i = 0; i < 2; ++i) {
    for (;;) {
      c.prompt(" Value-->");
      const float v = c.read_real(14, 7);
      if (v >= 0.0f) {
        sum += v;
        break;
      }
      c.show(" A value below zero is refused, REENTER");
    }
  }
  c.notice(" Sum = " + std::to_string(sum));
  c.stop("Done", kStatusCompleted);
}

TEST(ScriptedRun, KeepsTheNoticesAndTellsARefusalByTheAnswersRunningOut) {
  const ScriptedRun done = run_scripted(two_values, {"1.5", "2."});
  EXPECT_EQ(done.status, kStatusCompleted);
  EXPECT_FALSE(done.answers_ran_out);
  EXPECT_EQ(done.notices, (std::vector<std::string>{"Sum = 3.500000"}));

  const ScriptedRun refused = run_scripted(two_values, {"1.5", "-2."});
  EXPECT_TRUE(refused.answers_ran_out);
  EXPECT_TRUE(refused.notices.empty());
  ASSERT_FALSE(refused.refusal.empty());
  EXPECT_EQ(refused.refusal.front(), "A value below zero is refused, REENTER");
}

TEST(FinishDesign, StatusesFilesAndWarnings) {
  const struct {
    std::vector<std::string> notices;
    std::vector<std::string> warnings;
    bool strict;
    int32_t status;
    std::vector<std::string> files;
  } cases[] = {
      {{"Band 1: fine"}, {}, true, 0, {"f.dat", "x.LOG"}},
      {{"Warning: w"}, {"Warning: w"}, false, 0, {"f.dat", "x.LOG"}},
      {{"Warning: w"}, {"Warning: w"}, true, kStatusWarning, {"f.dat", "x.LOG"}},
      {{"   Warning: w"}, {"   Warning: w"}, true, kStatusWarning, {"f.dat", "x.LOG"}},
      // A file not written is named on the error stream and left out of the
      // files, and outweighs a warning.
      {{"Cannot write \"f.dat\": No space left on device", "Warning: w"},
       {"Warning: w"},
       true,
       kStatusNotWritten,
       {"x.LOG"}},
  };
  for (const auto& c : cases) {
    for (const bool json : {false, true}) {
      std::ostringstream out;
      std::ostringstream err;
      DesignEnd end{{"Length: 5"}, c.notices, c.warnings, {"f.dat", "x.LOG"}};
      EXPECT_EQ(finish_design(out, err, json, c.strict, end, json_document("prog", "1.0")), c.status);
      EXPECT_EQ(err.str().empty(), c.status != kStatusNotWritten) << err.str();
      if (json) {
        const auto document = nlohmann::json::parse(out.str());
        EXPECT_EQ(document["program"], "prog");
        EXPECT_EQ(document["files"].get<std::vector<std::string>>(), c.files);
        std::vector<std::string> unindented = c.warnings;  // the strings lose the screen's indent
        for (std::string& w : unindented) w.erase(0, w.find_first_not_of(' '));
        EXPECT_EQ(document["checks"]["warnings"].get<std::vector<std::string>>(), unindented);
      } else {
        EXPECT_EQ(out.str().find("Length: 5\n"), 0u) << out.str();
        EXPECT_EQ(out.str().find("Cannot write"), std::string::npos);
        EXPECT_EQ(out.str().find('\f'), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace console
