// --help and --version of the five built programs: answered on standard
// output without starting anything else, and every other command line
// still reaches the program.
#include <gtest/gtest.h>

#include <string>

#include "console/command_line.hpp"
#include "man/tests/shell_run.hpp"

namespace {

using console::Program;
using suite::testing::quoted;
using suite::testing::run_shell;
using suite::testing::work_files;

// A complete design of each program, as it would be piped in.
const struct ProgramCase {
  Program program;
  std::string answers;
  std::string file_of_a_design;
} kPrograms[] = {
    {Program::narvok, "\n4\n1\n1\n1\n21\n.25\n\n", "filter.dat"},
    {Program::dravon, "\n4\n1\n1\n31\n2\n0\n.2\n.25\n.5\n1.\n0\n1.\n1.\n\n", "filter.dat"},
    {Program::tormesk, "\n1\n2000\n1000\n10000\n40\n1\n0\n", "tormesk.log"},
    {Program::selvani, "\n1\n2000\n1000\n10000\n40\n1\n0\n", "selvani.log"},
    {Program::graph, "", ""},
};

std::string binary(Program program) {
  return quoted(std::string(FDS_BIN_DIR) + "/" + std::string(console::program_name(program)));
}

class ProgramOptions : public console::testing::TempDirTest {};

// Even with a whole design waiting on standard input, the options answer
// and end: no screen, no file, no log.
TEST_F(ProgramOptions, HelpAndVersionAnswerWithoutStartingTheProgram) {
  for (const ProgramCase& c : kPrograms) {
    const std::string name(console::program_name(c.program));
    const std::string version = name + " (digital filter design suite) " + FDS_PROJECT_VERSION + "\n";
    for (const auto& [option, expected] :
         {std::pair<std::string, std::string>{"--help", std::string(console::program_help(c.program))},
          {"--version", version}}) {
      const auto run = run_shell(binary(c.program) + " " + option, c.answers);
      EXPECT_EQ(run.status, 0) << name << " " << option;
      EXPECT_EQ(run.out, expected) << name << " " << option;
      EXPECT_EQ(run.err, "") << name << " " << option;
      EXPECT_TRUE(work_files().empty()) << name << " " << option << " left a file";
    }
  }
}

TEST_F(ProgramOptions, OtherArgumentsChangeNothing) {
  for (const ProgramCase& c : kPrograms) {
    if (c.program == Program::graph) continue;
    const std::string name(console::program_name(c.program));
    const auto run = run_shell(binary(c.program) + " --helpme LINPLOT", c.answers);
    EXPECT_EQ(run.status, 0) << name << "\n" << run.out << run.err;
    EXPECT_TRUE(console::testing::file_exists("work/" + c.file_of_a_design)) << name;
  }
  // GRAPH still takes its one argument as a plot name, and refuses others.
  EXPECT_EQ(run_shell(binary(Program::graph) + " --helpme").status, 1);
  EXPECT_EQ(run_shell(binary(Program::graph)).status, 2);
  EXPECT_EQ(run_shell(binary(Program::graph) + " LINPLOT LOGPLOT").status, 2);
}

TEST_F(ProgramOptions, AnAnswerThatCannotBeShownFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const ProgramCase& c : kPrograms) {
    EXPECT_EQ(run_shell(binary(c.program) + " --help > /dev/full").status, 1)
        << console::program_name(c.program);
  }
}

}  // namespace
