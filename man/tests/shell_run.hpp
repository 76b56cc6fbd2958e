// Runs a shell command line in the folder "work" below the test's
// temporary folder, emptied first, with `input` on its standard input, and
// keeps its standard output and standard error apart.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/tests/test_support.hpp"

namespace suite::testing {

struct ShellRun {
  std::string out;
  std::string err;
  int status = -1;  // -1 when it did not exit normally
};

// Quotes one word for the shell.
inline std::string quoted(const std::string& word) {
  std::string q = "'";
  for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline ShellRun run_shell(const std::string& command, const std::string& input = "") {
  std::filesystem::remove_all("work");
  std::filesystem::create_directories("work");
  console::testing::write_text_file("input", input);
  const std::string line = "cd work && ( " + command + " ) < ../input > ../out 2> ../err";
  const int status = std::system(line.c_str());
  ShellRun run;
  run.out = console::testing::file_text("out");
  run.err = console::testing::file_text("err");
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The names the command left in "work", sorted.
inline std::vector<std::string> work_files() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("work"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace suite::testing
