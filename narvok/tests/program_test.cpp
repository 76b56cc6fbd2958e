// The real narvok binary: piped answers, and a pseudo-terminal that shows
// the terminal binding (raw key, echoed answers, cleared screen).
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "console/tests/test_support.hpp"

namespace {

using console::testing::file_lines;
using console::testing::run_process;
using console::testing::script;

const std::string kNarvok = console::testing::program_path("narvok");

class NarvokProgram : public console::testing::TempDirTest {};

TEST_F(NarvokProgram, PipedAnswersDesignAFilter) {
  const auto run = run_process(kNarvok, script({"", "4", "1", "2", "1", "20", ".25", ""}));
  EXPECT_EQ(run.exit_status, 0) << run.output;
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);  // no escapes on a pipe
  EXPECT_NE(run.output.find('\f'), std::string::npos);
  EXPECT_NE(run.output.find("The Design is Completed"), std::string::npos);
  EXPECT_EQ(file_lines("filter.dat").size(), 21u);
  EXPECT_EQ(file_lines("narvok.LOG")[10], "            21");
}

TEST_F(NarvokProgram, ExitStatusTellsHowTheRunEnded) {
  EXPECT_EQ(run_process(kNarvok, script({"", "x"})).exit_status, 2);
  EXPECT_EQ(run_process(kNarvok, script({"", "4"})).exit_status, 3);
  EXPECT_EQ(run_process(kNarvok, "").exit_status, 3);
}

// Reads what the program shows until `marker` appears (or a time limit).
std::string read_until(int fd, const std::string& marker, std::string& seen) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char buffer[1024];
  while (seen.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{0, 100000};
    if (select(fd + 1, &set, nullptr, nullptr, &tv) > 0) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, n);
    }
  }
  return seen;
}

TEST_F(NarvokProgram, RunsOnAPseudoTerminal) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(kNarvok.c_str(), kNarvok.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  read_until(master, "Press any Key to Continue", seen);
  // The screen is cleared by escapes, light grey on black.
  EXPECT_NE(seen.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(seen.find("\x1b[37;40m"), std::string::npos);
  // One special key (an arrow: a whole escape sequence) answers the key
  // wait; nothing of it may leak into the next answer.
  ASSERT_EQ(write(master, "\x1b[A", 3), 3);
  read_until(master, "Enter the type of Plot (1,2,3, or 4)-->", seen);
  seen.clear();
  ASSERT_EQ(write(master, "4\n", 2), 2);
  read_until(master, "Enter 1 for yes and 0 for no-->", seen);
  // The answer was echoed by the terminal on the prompt line.
  EXPECT_NE(seen.find("4\r\n"), std::string::npos) << seen;
  ASSERT_EQ(write(master, "0\n1\n1\n3\n.25\n\n", 14), 14);
  read_until(master, "The Design is Completed", seen);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << seen;
  EXPECT_EQ(file_lines("filter.dat").size(), 3u);
}

}  // namespace
