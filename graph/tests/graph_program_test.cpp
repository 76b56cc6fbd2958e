// The GRAPH program as the designing programs see it: started in their
// folder with a plot name, their own standard input inherited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.hpp"

namespace graph {
namespace {

using testing::TempFolder;
using testing::run_in;

const std::string kGraph = std::string(FDS_BIN_DIR) + "/GRAPH";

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
TEST(GraphProgram, DrawsWritesTheSvgAndLeavesStandardInputAlone) {
  TempFolder dir;
  dir.write("LINPLOT.DAT", data_lines(513));
  const std::string answers = "1\n3\n.25\n\n";
  dir.write("input", answers);
  EXPECT_EQ(run_in(dir, "'" + kGraph + "' LINPLOT; echo $? > status; cat > rest"), 0);
  EXPECT_EQ(dir.read("status"), "0\n");
  EXPECT_EQ(dir.read("rest"), answers);
  EXPECT_EQ(dir.read("err"), "");

  const std::string out = dir.read("out");
  EXPECT_EQ(count_of(out, "\n"), 24);  // the screen above the prompt row, no prompt
  EXPECT_EQ(out.find("Press any key"), std::string::npos);
  EXPECT_EQ(out.find('\x1b'), std::string::npos);  // no terminal control into a pipe
  EXPECT_NE(out.find("LINPLOT: normalised squared magnitude"), std::string::npos);
  EXPECT_NE(out.find("+" + std::string(61, '-') + "+"), std::string::npos);
  EXPECT_NE(out.find(std::string(61, '*')), std::string::npos);  // the flat 0.5 line

  const std::string svg = dir.read("LINPLOT.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_FALSE(dir.exists("LINPLOT.svg.tmp"));
}

TEST(GraphProgram, BadDataGivesAMessageNoSvgAndStatusOne) {
  struct Case {
    const char* what;
    std::string data;  // empty: no data file at all
    std::string fault;
  };
  const std::vector<Case> cases = {
      {"no file", "", "LOGPLOT.DAT: cannot be opened"},
      {"too few values", data_lines(512), "LOGPLOT.DAT: only 512 values, 513 expected"},
      {"too many values", data_lines(514), "LOGPLOT.DAT: more than 513 values"},
      {"not a number", data_lines(10) + "  -7.0000000x\r\n" + data_lines(502),
       "LOGPLOT.DAT: line 11 is not a number"},
      {"not finite", data_lines(512) + "  Infinity\r\n", "LOGPLOT.DAT: line 513 holds a value that is not finite"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    if (!c.data.empty()) dir.write("LOGPLOT.DAT", c.data);
    dir.write("input", "");
    EXPECT_EQ(run_in(dir, "'" + kGraph + "' LOGPLOT"), 1) << c.what;
    const std::string err = dir.read("err");
    EXPECT_NE(err.find("GRAPH: " + c.fault), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find("LOGPLOT.svg not written"), std::string::npos) << c.what;
    EXPECT_FALSE(dir.exists("LOGPLOT.svg")) << c.what;
    EXPECT_EQ(dir.read("out"), "") << c.what;
  }
}

TEST(GraphProgram, WrongArgumentsAreAUsageError) {
  TempFolder dir;
  dir.write("input", "");
  EXPECT_EQ(run_in(dir, "'" + kGraph + "'"), 2);
  EXPECT_NE(dir.read("err").find("usage: GRAPH NAME"), std::string::npos);
  EXPECT_EQ(run_in(dir, "'" + kGraph + "' LINPLOT LOGPLOT"), 2);
}

}  // namespace
}  // namespace graph
