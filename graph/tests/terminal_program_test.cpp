// GRAPH on a terminal: pseudo-terminals of several sizes, the key wait,
// Ctrl-C, and the attributes left for the shell.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"

namespace graph {
namespace {

using console::testing::write_text_file;

const std::string kGraph = std::string(FDS_BIN_DIR) + "/GRAPH";

struct PtyRun {
  std::string output;     // everything GRAPH wrote, with the terminal's CR LF
  int status = -1;        // as waitpid gives it
  bool restored = false;  // line editing and echo back on at the end
};

// Runs GRAPH ARGUMENT in the current folder on a new pseudo-terminal of
// the given size, with ASCII drawing, and types `key` once GRAPH waits
// for one (its terminal is out of line mode). `ignore_interrupt` starts it
// as a designer does, with SIGINT ignored.
PtyRun run_on_terminal(const std::string& argument, int cols, int rows, const std::string& key,
                       bool ignore_interrupt = false) {
  PtyRun run;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return run;
  if (pid == 0) {
    setenv("LC_ALL", "C", 1);
    if (ignore_interrupt) signal(SIGINT, SIG_IGN);
    execl(kGraph.c_str(), kGraph.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool typed = false;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    termios mode{};
    if (!typed && tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) == 0) {
      typed = write(master, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    }
    pollfd in{master, POLLIN, 0};
    if (poll(&in, 1, 20) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO: GRAPH has ended and closed the terminal
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  termios mode{};
  run.restored = tcgetattr(master, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
  if (std::chrono::steady_clock::now() >= deadline) kill(pid, SIGKILL);
  waitpid(pid, &run.status, 0);
  close(master);
  return run;
}

// The last control sequence GRAPH wrote (ESC [ ... final letter).
std::string last_sequence(const std::string& out) {
  const std::size_t at = out.rfind("\x1b[");
  if (at == std::string::npos) return {};
  std::size_t end = at + 2;
  while (end < out.size() && !std::isalpha(static_cast<unsigned char>(out[end]))) ++end;
  return out.substr(at, end - at + 1);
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
    const PtyRun run = run_on_terminal("LOGPLOT", c.cols, c.rows, "q");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << where << ": " << run.output;
    EXPECT_EQ(last_sequence(run.output), "\x1b[0m") << where;
    EXPECT_TRUE(run.restored) << where;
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
// with SIGINT ignored, with the terminal restored; every other key just
// closes the plot.
TEST_F(GraphOnTerminal, CtrlCEndsGraphBySigintOtherKeysCloseThePlot) {
  struct Case {
    const char* what;
    std::string key;
    bool ignore_interrupt;
    int signal;  // 0: a normal end with status 0
  };
  const std::vector<Case> cases = {
      {"Ctrl-C", "\x03", false, SIGINT}, {"Ctrl-C with SIGINT ignored", "\x03", true, SIGINT},
      {"a letter", "x", true, 0},        {"an arrow key", "\x1b[A", false, 0},
      {"Ctrl-D", "\x04", false, 0},
  };
  for (const Case& c : cases) {
    const PtyRun run = run_on_terminal("LOGPLOT", 80, 25, c.key, c.ignore_interrupt);
    if (c.signal != 0) {
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.signal)
          << c.what << ": " << run.status;
    } else {
      EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << c.what << ": " << run.status;
    }
    EXPECT_TRUE(run.restored) << c.what;
    EXPECT_EQ(last_sequence(run.output), "\x1b[0m") << c.what;
  }
}

// Bad data on a terminal: the message, the key wait, and the reset.
TEST_F(GraphOnTerminal, BadDataEndsWithTheAttributesReset) {
  const PtyRun run = run_on_terminal("NOPLOT", 80, 25, "x");
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
  EXPECT_NE(run.output.find("NOPLOT.DAT: cannot be opened"), std::string::npos) << run.output;
  EXPECT_EQ(last_sequence(run.output), "\x1b[0m");
}

}  // namespace
}  // namespace graph
