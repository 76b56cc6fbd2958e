// --help and --version of the five built programs: answered on standard
// output without starting anything else; every other command line of a
// designer is its option-driven design.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "man/tests/shell_run.hpp"

namespace {

using suite::testing::quoted;
using suite::testing::run_shell;
using suite::testing::work_files;

// A complete design of each program, as it would be piped in, and what its
// usage must name: itself, the files it writes, how it reads numbers and
// its exit statuses.
const struct ProgramCase {
  std::string name;
  std::string answers;
  std::string file_of_a_design;
  std::vector<std::string> help_names;
} kPrograms[] = {
    {"narvok",
     "\n4\n1\n1\n1\n21\n.25\n\n",
     "filter.dat",
     {"Usage: narvok", "filter.dat", "narvok.LOG", "LINPLOT.DAT", "GRAPH", "60.", "130", "See narvok(1)."}},
    {"dravon",
     "\n4\n1\n1\n31\n2\n0\n.2\n.25\n.5\n1.\n0\n1.\n1.\n\n",
     "filter.dat",
     {"Usage: dravon", "filter.dat", "dravon.LOG", "PHAPLOT.DAT", "GRAPH", "0.000000001", "130",
      "See dravon(1)."}},
    {"tormesk",
     "\n1\n2000\n1000\n10000\n40\n1\n0\n",
     "tormesk.log",
     {"Usage: tormesk", "tormesk.log", "filter.sos", "b0 b1 b2 a0 a1 a2", "130", "See tormesk(1)."}},
    {"selvani",
     "\n1\n2000\n1000\n10000\n40\n1\n0\n",
     "selvani.log",
     {"Usage: selvani", "selvani.log", "filter.sos", "b0 b1 b2 a0 a1 a2", "130", "See selvani(1)."}},
    {"GRAPH", "", "", {"Usage: GRAPH", "filter.sos", "filter.dat", ".svg", "Ctrl-C", "See GRAPH(1)."}},
};

std::string binary(const std::string& name) { return quoted(console::testing::program_path(name)); }

class ProgramOptions : public console::testing::TempDirTest {};

// Even with a whole design waiting on standard input, the options answer
// and end: no screen, no file, no log. Each usage names what the program
// writes and every exit status, and fits an 80-column, 25-row screen.
TEST_F(ProgramOptions, HelpAndVersionAnswerWithoutStartingTheProgram) {
  for (const ProgramCase& c : kPrograms) {
    const auto version = run_shell(binary(c.name) + " --version", c.answers);
    EXPECT_EQ(version.status, 0) << c.name;
    EXPECT_EQ(version.out, c.name + " (digital filter design suite) " + FDS_PROJECT_VERSION + "\n");
    EXPECT_EQ(version.err, "") << c.name;

    const auto help = run_shell(binary(c.name) + " --help", c.answers);
    EXPECT_EQ(help.status, 0) << c.name;
    EXPECT_EQ(help.err, "") << c.name;
    for (const std::string& text : c.help_names)
      EXPECT_NE(help.out.find(text), std::string::npos) << c.name << " lacks " << text;
    EXPECT_NE(help.out.find("Exit status: 0"), std::string::npos) << c.name;
    ASSERT_FALSE(help.out.empty());
    EXPECT_EQ(help.out.back(), '\n') << c.name;
    std::istringstream lines(help.out);
    int32_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
      EXPECT_LE(line.size(), 79u) << c.name << ": " << line;
    EXPECT_LE(count, 24) << c.name;
    EXPECT_TRUE(work_files().empty()) << c.name << " left a file";
  }
}

// Any other argument makes a designer's command line: an option it does not
// know is a usage error that names it, and nothing is designed or written,
// whatever waits on standard input.
TEST_F(ProgramOptions, AnUnknownOptionIsAUsageErrorThatWritesNothing) {
  for (const ProgramCase& c : kPrograms) {
    if (c.name == "GRAPH") continue;
    const auto run = run_shell(binary(c.name) + " --helpme LINPLOT", c.answers);
    EXPECT_EQ(run.status, 2) << c.name << "\n" << run.out << run.err;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_NE(run.err.find("--helpme"), std::string::npos) << c.name << ": " << run.err;
    EXPECT_TRUE(work_files().empty()) << c.name << " left a file";
  }
  // GRAPH still takes its one argument as a plot name, and refuses others.
  EXPECT_EQ(run_shell(binary("GRAPH") + " --helpme").status, 1);
  EXPECT_EQ(run_shell(binary("GRAPH")).status, 2);
  EXPECT_EQ(run_shell(binary("GRAPH") + " LINPLOT LOGPLOT").status, 2);
}

TEST_F(ProgramOptions, AnAnswerThatCannotBeShownFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const ProgramCase& c : kPrograms) {
    const auto run = run_shell(binary(c.name) + " --help > /dev/full");
    EXPECT_EQ(run.status, 5) << c.name;
    EXPECT_EQ(run.err, c.name + ": --help: standard output cannot be written\n");
  }
}

}  // namespace
