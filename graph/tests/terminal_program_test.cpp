// GRAPH on a terminal: pseudo-terminals of several sizes, the key wait,
// Ctrl-C, and the attributes left for the shell.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"
#include "graph/tests/graph_run.hpp"

namespace graph {
namespace {

using console::testing::write_text_file;

using console::testing::last_attribute_sequence;
using console::testing::ProcessRun;
using console::testing::PtyInput;
using console::testing::run_on_pty;

using graph::testing::kGraph;
constexpr const char* kPrompt = "Press any key to return";

// GRAPH LOGPLOT on a terminal of the given size with ASCII drawing, the
// key typed once it waits for one.
ProcessRun graph_on_terminal(int cols, int rows, const std::string& key) {
  return run_on_pty(kGraph, {"LOGPLOT"}, {PtyInput{key, true, kPrompt}}, {"LC_ALL=C"}, cols, rows);
}

// The same started from a shell: `before` stands before GRAPH's command,
// `after` after it.
ProcessRun graph_from_shell(const std::string& before, const std::string& key,
                            const std::string& after = "") {
  return run_on_pty("/bin/sh", {"-c", before + "'" + kGraph + "' LOGPLOT" + after},
                    {PtyInput{key, true, kPrompt}}, {"LC_ALL=C"}, 80, 25);
}

// The screen lines after the last screen clear, without their CR LF.
std::vector<std::string> screen_lines(const std::string& out) {
  const std::size_t clear = out.rfind("\x1b[H");
  std::string screen = clear == std::string::npos ? out : out.substr(clear + 3);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = screen.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(screen.substr(start, end - start));
  }
  return lines;
}

std::string data_lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

class GraphOnTerminal : public console::testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    write_text_file("LOGPLOT.DAT", data_lines(513, "        -20.0000000"));
  }
};

// The frame fills the terminal: plot columns 1 + a multiple of 10, frame
// rows to the line above the prompt. Below 40 x 12 one line points to the
// SVG file. Larger than 260 columns the frame stops growing.
TEST_F(GraphOnTerminal, TheFrameFitsTheTerminal) {
  struct Case {
    int cols, rows;
    int plot_cols;  // 0: too small for a plot
  };
  const std::vector<Case> cases = {
      {80, 25, 61}, {160, 50, 141}, {50, 15, 31}, {40, 12, 21}, {300, 80, 241}, {39, 25, 0}, {80, 11, 0},
  };
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.cols) + "x" + std::to_string(c.rows);
    const ProcessRun run = graph_on_terminal(c.cols, c.rows, "q");
    ASSERT_EQ(run.exit_status, 0) << where << ": " << run.output;
    EXPECT_EQ(last_attribute_sequence(run.output), "\x1b[0m") << where;
    const std::vector<std::string> lines = screen_lines(run.output);
    if (c.plot_cols == 0) {
      ASSERT_GE(lines.size(), 1u) << where;
      EXPECT_NE(lines[0].find("too small for the plot; it is in LOGPLOT.svg"), std::string::npos) << where;
      EXPECT_EQ(run.output.find("+---"), std::string::npos) << where;
      continue;
    }
    // The rows above the prompt, then the prompt, ended by the key.
    ASSERT_EQ(static_cast<int>(lines.size()), c.rows) << where;
    EXPECT_EQ(lines.back().rfind("Press any key to return", 0), 0u) << where;
    EXPECT_EQ(lines[1],
              std::string(9, ' ') + "+" + std::string(static_cast<std::size_t>(c.plot_cols), '-') + "+")
        << where;
    for (const std::string& line : lines)
      EXPECT_LE(static_cast<int>(line.size()), c.cols) << where << ": " << line;
    // The flat -20 dB line crosses the whole plot area.
    int longest = 0;
    for (const std::string& line : lines) {
      const std::size_t at = line.find('*');
      if (at != std::string::npos)
        longest = std::max(longest, static_cast<int>(line.find_last_of('*') - at + 1));
    }
    EXPECT_EQ(longest, c.plot_cols) << where;
  }
}

// Ctrl-C at the key wait ends GRAPH by SIGINT, also when it was started
// with SIGINT ignored (as a designer that waits for it does); every other
// key just closes the plot. The terminal is back in line mode with echo
// either way, and the attributes are reset.
TEST_F(GraphOnTerminal, CtrlCEndsGraphBySigintOtherKeysCloseThePlot) {
  struct Case {
    const char* what;
    std::string key;
    int signal;  // 0: a normal end with status 0
  };
  const std::vector<Case> cases = {
      {"Ctrl-C", "\x03", SIGINT},
      {"a letter", "x", 0},
      {"an arrow key", "\x1b[A", 0},
      {"Ctrl-D", "\x04", 0},
  };
  for (const Case& c : cases) {
    for (const char* start : {"exec ", "trap '' INT; exec "}) {
      const ProcessRun run = graph_from_shell(start, c.key);
      EXPECT_EQ(run.signal, c.signal) << c.what << " after " << start << run.output;
      if (c.signal == 0) {
        EXPECT_EQ(run.exit_status, 0) << c.what << " after " << start;
      }
      EXPECT_EQ(last_attribute_sequence(run.output), "\x1b[0m") << c.what << " after " << start;
    }
    // The shell that started GRAPH goes on, at a terminal in line mode.
    const ProcessRun settings = graph_from_shell("", c.key, "; stty -a");
    std::istringstream modes(settings.output.substr(settings.output.rfind(kPrompt)));
    std::set<std::string> words;
    for (std::string w; modes >> w;) words.insert(w);
    for (const char* mode : {"icanon", "echo", "isig"})
      EXPECT_EQ(words.count(mode), 1u) << c.what << ": " << mode;
  }
}

// Bad data on a terminal: the message, the key wait, and the reset.
TEST_F(GraphOnTerminal, BadDataEndsWithTheAttributesReset) {
  const ProcessRun run = run_on_pty(kGraph, {"NOPLOT"}, {PtyInput{"x", true, kPrompt}}, {"LC_ALL=C"}, 80, 25);
  EXPECT_EQ(run.exit_status, 1) << run.output;
  EXPECT_NE(run.output.find("NOPLOT.DAT: cannot be opened"), std::string::npos) << run.output;
  EXPECT_EQ(last_attribute_sequence(run.output), "\x1b[0m");
}

}  // namespace
// Overlaid filter files on a terminal come in colours, each file's name in
// the title in its curve's; NO_COLOR turns them off, and the attributes
// end reset either way.
TEST_F(GraphOnTerminal, OverlaidFilesAreColouredUnlessNoColourIsSet) {
  write_text_file("a.sos", "1 2 1 1 -0.5 0.25\n");
  write_text_file("b.sos", "1 -2 1 1 0.5 0.25\n");
  for (const bool no_colour : {false, true}) {
    std::vector<std::string> env = {"LC_ALL=C"};
    if (no_colour) env.push_back("NO_COLOR=1");
    const ProcessRun run =
        run_on_pty(kGraph, {"a.sos", "b.sos"}, {PtyInput{"q", true, kPrompt}}, env, 80, 25);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const bool coloured = run.output.find("\x1b[38;5;33ma.sos") != std::string::npos &&
                          run.output.find("\x1b[38;5;172mb.sos") != std::string::npos;
    EXPECT_EQ(coloured, !no_colour) << run.output;
    EXPECT_EQ(run.output.find("\x1b[38;5;") != std::string::npos, !no_colour);
    EXPECT_EQ(last_attribute_sequence(run.output), "\x1b[0m");
  }
}

}  // namespace graph
