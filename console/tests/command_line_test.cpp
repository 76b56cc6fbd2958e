// --help and --version: which command lines they answer, what they write,
// and that every other command line is left to the program.
#include "console/command_line.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace console {
namespace {

constexpr Program kPrograms[] = {Program::narvok, Program::dravon, Program::tormesk, Program::selvani,
                                 Program::graph};

std::optional<int32_t> answer(Program program, std::vector<const char*> arguments, std::string& shown) {
  std::ostringstream out;
  const auto status = answer_standard_option(program, arguments, out);
  shown = out.str();
  return status;
}

TEST(StandardOptions, VersionIsTheProjectVersion) {
  EXPECT_EQ(suite_version(), FDS_PROJECT_VERSION);
  for (const Program program : kPrograms) {
    std::string shown;
    EXPECT_EQ(answer(program, {"--version"}, shown), 0);
    EXPECT_EQ(shown, std::string(program_name(program)) + " (digital filter design suite) " +
                         FDS_PROJECT_VERSION + "\n");
  }
}

// Each usage names the program, the files it writes and every exit status,
// and fits an 80-column, 25-row screen.
TEST(StandardOptions, HelpNamesFilesAndExitStatusesOnOneScreen) {
  const struct {
    Program program;
    std::vector<std::string> must_name;
  } cases[] = {
      {Program::narvok, {"Usage: narvok", "filter.dat", "narvok.LOG", "LINPLOT.DAT", "GRAPH", "60.", "130"}},
      {Program::dravon,
       {"Usage: dravon", "filter.dat", "dravon.LOG", "PHAPLOT.DAT", "GRAPH", "0.000000001", "130"}},
      {Program::tormesk, {"Usage: tormesk", "tormesk.log", "filter.sos", "b0 b1 b2 a0 a1 a2", "130"}},
      {Program::selvani, {"Usage: selvani", "selvani.log", "filter.sos", "b0 b1 b2 a0 a1 a2", "130"}},
      {Program::graph, {"Usage: GRAPH", "filter.sos", "filter.dat", ".svg", "Ctrl-C"}},
  };
  for (const auto& c : cases) {
    const std::string name(program_name(c.program));
    std::string shown;
    EXPECT_EQ(answer(c.program, {"--help"}, shown), 0) << name;
    for (const std::string& text : c.must_name)
      EXPECT_NE(shown.find(text), std::string::npos) << name << " lacks " << text;
    EXPECT_NE(shown.find("Exit status: 0"), std::string::npos) << name;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), '\n') << name;
    std::istringstream lines(shown);
    int32_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
      EXPECT_LE(line.size(), 79u) << name << ": " << line;
    EXPECT_LE(count, 24) << name;
  }
}

TEST(StandardOptions, OtherCommandLinesAreLeftToTheProgram) {
  const std::vector<std::vector<const char*>> command_lines = {
      {},           // the dialogue programs' usual start
      {"LINPLOT"},  // GRAPH's plot name
      {"--helpme"}, {"-help"}, {"--Version"},
      {"-"},        {""},      {"LINPLOT", "--help"},  // only the first argument is an option
  };
  for (const Program program : kPrograms) {
    for (const auto& arguments : command_lines) {
      std::string shown;
      EXPECT_EQ(answer(program, arguments, shown), std::nullopt)
          << program_name(program) << " " << (arguments.empty() ? "(none)" : arguments[0]);
      EXPECT_EQ(shown, "");
    }
  }
}

// A stream whose every write fails, as standard output on a full disk.
class FullDisk : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(StandardOptions, AnAnswerThatCannotBeWrittenIsAFailure) {
  for (const char* option : {"--help", "--version"}) {
    FullDisk disk;
    std::ostream out(&disk);
    const std::vector<const char*> arguments = {option};
    EXPECT_EQ(answer_standard_option(Program::narvok, arguments, out), 1) << option;
  }
}

}  // namespace
}  // namespace console
