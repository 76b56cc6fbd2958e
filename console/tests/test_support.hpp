// Helpers for the dialogue tests of every program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"

namespace console::testing {

// Each test runs in a fresh temporary directory, the current directory of
// the programs; it is removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string previous_;
};

struct ScriptRun {
  std::string screen;  // everything the dialogue showed (form feed = cleared screen)
  int32_t status = 0;
};

// Runs a dialogue on plain streams, answering its reads with `answers`
// (one answer per line).
ScriptRun run_script(const std::function<void(Console&)>& dialogue, const std::string& answers);

// Joins answers into a script, one per line.
std::string script(std::initializer_list<std::string> answers);

// The lines of a file written with CR LF line ends. Every line must end
// with CR LF (checked with a test failure); the line ends are removed.
std::vector<std::string> file_lines(const std::string& path);
bool file_exists(const std::string& path);
std::string file_text(const std::string& path);
void write_text_file(const std::string& path, const std::string& text);

// Runs a program with `input` on its standard input (a pipe), in the
// current directory, with the given PATH (empty: unchanged).
struct ProcessRun {
  std::string output;
  int exit_status = -1;  // -1 when it did not exit normally
};
ProcessRun run_process(const std::string& program, const std::string& input,
                       const std::string& path_variable = "");
// The same with command-line arguments after the program's name.
ProcessRun run_process(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input, const std::string& path_variable = "");

}  // namespace console::testing
