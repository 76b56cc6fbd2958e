// The GRAPH program as the designing programs see it: started in their
// folder with a plot name, their own standard input inherited; and as a
// user starts it on a filter file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "graph/tests/graph_run.hpp"

namespace graph {
namespace {

using console::testing::file_exists;
using console::testing::file_text;
using console::testing::run_process;
using console::testing::write_text_file;

using graph::testing::kGraph;
using graph::testing::run_graph;

class GraphProgram : public console::testing::TempDirTest {
 protected:
  // Runs a shell command line in the test's folder with `input` on its
  // standard input; returns the shell's exit status.
  static int shell(const std::string& command_line, const std::string& input = "") {
    return run_process("/bin/sh", {"-c", command_line}, input).exit_status;
  }
};

std::string data_lines(int count, const std::string& line = "   5.000000E-001") {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// With piped answers (not a terminal) GRAPH must not read a byte of its
// standard input: the rest belongs to the designing program.
TEST_F(GraphProgram, DrawsWritesTheSvgAndLeavesStandardInputAlone) {
  write_text_file("LINPLOT.DAT", data_lines(513));
  const std::string answers = "1\n3\n.25\n\n";
  EXPECT_EQ(shell("'" + kGraph + "' LINPLOT > out 2> err; echo $? > status; cat > rest", answers), 0);
  EXPECT_EQ(file_text("status"), "0\n");
  EXPECT_EQ(file_text("rest"), answers);
  EXPECT_EQ(file_text("err"), "");

  const std::string out = file_text("out");
  EXPECT_EQ(count_of(out, "\n"), 24);  // the screen above the prompt row, no prompt
  EXPECT_EQ(out.find("Press any key"), std::string::npos);
  EXPECT_EQ(out.find('\x1b'), std::string::npos);  // no terminal control into a pipe
  EXPECT_NE(out.find("LINPLOT: normalised squared magnitude"), std::string::npos);
  EXPECT_NE(out.find("+" + std::string(61, '-') + "+"), std::string::npos);
  EXPECT_NE(out.find(std::string(61, '*')), std::string::npos);  // the flat 0.5 line

  const std::string svg = file_text("LINPLOT.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_FALSE(file_exists("LINPLOT.svg.tmp"));
}

TEST_F(GraphProgram, BadDataGivesAMessageNoSvgAndStatusOne) {
  struct Case {
    const char* what;
    std::string data;  // empty: no data file at all; "(folder)", "(fifo)": one in its place
    std::string fault;
  };
  const std::vector<Case> cases = {
      {"no file", "", "LOGPLOT.DAT: cannot be opened"},
      {"too few values", data_lines(512), "LOGPLOT.DAT: only 512 values, 513 expected"},
      {"too many values", data_lines(514), "LOGPLOT.DAT: more than 513 values"},
      {"not a number", data_lines(10) + "  -7.0000000x\r\n" + data_lines(502),
       "LOGPLOT.DAT: line 11 is not a number"},
      {"not finite", data_lines(512) + "  Infinity\r\n",
       "LOGPLOT.DAT: line 513 holds a value that is not finite"},
      {"a line far too long", data_lines(3) + std::string(100000, '1') + "\r\n",
       "LOGPLOT.DAT: line 4 is longer than 256 characters"},
      {"endless blank lines", data_lines(513) + std::string(100000, '\n'),
       "LOGPLOT.DAT: longer than 65536 bytes"},
      {"a folder", "(folder)", "LOGPLOT.DAT: is a folder, not a file"},
      // Refused at once, without waiting for a writer.
      {"a FIFO", "(fifo)", "LOGPLOT.DAT: is a FIFO, not a regular file"},
      // Beyond the float range: refused before any axis is formed.
      {"beyond single precision", data_lines(512) + "  1.6E+308\r\n",
       "LOGPLOT.DAT: line 513 holds a value that is not finite"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all("LOGPLOT.DAT");
    if (c.data == "(folder)") {
      std::filesystem::create_directory("LOGPLOT.DAT");
    } else if (c.data == "(fifo)") {
      ASSERT_EQ(mkfifo("LOGPLOT.DAT", 0666), 0);
    } else if (!c.data.empty()) {
      write_text_file("LOGPLOT.DAT", c.data);
    }
    EXPECT_EQ(run_graph("LOGPLOT"), 1) << c.what;
    const std::string err = file_text("err");
    EXPECT_NE(err.find("GRAPH: " + c.fault), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find("LOGPLOT.svg not written"), std::string::npos) << c.what;
    EXPECT_FALSE(file_exists("LOGPLOT.svg")) << c.what;
    EXPECT_EQ(file_text("out"), "") << c.what;
  }
}

TEST_F(GraphProgram, WrongArgumentsAreAUsageError) {
  EXPECT_EQ(shell("'" + kGraph + "' 2> err"), 2);
  EXPECT_NE(file_text("err").find("usage: GRAPH NAME"), std::string::npos);
  EXPECT_EQ(shell("'" + kGraph + "' LINPLOT LOGPLOT"), 2);
}

}  // namespace
}  // namespace graph
