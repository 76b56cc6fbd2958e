// Helpers for the dialogue tests of every program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.hpp"

namespace console::testing {

// A fresh directory named PREFIX.XXXXXX below `parent` (the system's
// temporary directory when empty), removed with everything in it when the
// object goes, unless kept (to look at a failing case).
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "fds-test", const std::string& parent = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  void keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

// Each test runs in a fresh temporary directory, the current directory of
// the programs; it is removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::string& dir() const { return dir_->path(); }

 private:
  std::unique_ptr<TempDir> dir_;
  std::string previous_;
};

// The folder of the build's programs (build/bin), and one program's path.
std::string programs_dir();
std::string program_path(const std::string& name);

struct ScriptRun {
  std::string screen;  // everything the dialogue showed (form feed = cleared screen)
  int32_t status = 0;
};

// Runs a dialogue on plain streams, answering its reads with `answers`
// (one answer per line). With `as_terminal` the screen behaves as the
// terminal binding does (a clear still shows as a form feed).
ScriptRun run_script(const std::function<void(Console&)>& dialogue, const std::string& answers,
                     bool as_terminal = false);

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
  int signal = 0;        // the signal that ended it, 0 when it exited
};
ProcessRun run_process(const std::string& program, const std::string& input,
                       const std::string& path_variable = "");
// The same with command-line arguments after the program's name.
ProcessRun run_process(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input, const std::string& path_variable = "");

// How a program is started by run_process beyond its input.
struct ProcessSetup {
  std::string input;             // written to its standard input, a pipe ...
  std::string input_file;        // ... unless this file is opened as standard input
  bool stdout_closed = false;    // started with descriptor 1 closed
  std::vector<std::string> env;  // "NAME=value" set, "NAME" unset
  double time_limit = 20.0;      // seconds, after which it is killed (signal SIGKILL)
};
ProcessRun run_process(const std::string& program, const ProcessSetup& setup);

// Copies a program of the build (programs_dir()) into `dir` and returns the
// copy's path: a program whose own directory the test controls.
std::string copy_program(const std::string& name, const std::string& dir);
// The same by a hard link where the file system allows one (a copy
// otherwise), for a test that only runs the program there. Never a
// symbolic link, which would lead the program back to build/bin when it
// looks for files beside itself.
std::string link_program(const std::string& name, const std::string& dir);
// Writes an executable shell script.
void write_script(const std::string& path, const std::string& body);

// A program run on a pseudo-terminal of 80 x 25, as a user at a terminal
// runs it. Each input waits until the program has shown `after` (when not
// empty) and is in the mode that takes it: a key is sent while the
// terminal is in raw mode (a key wait), text while it is in its normal
// line mode. Control characters in text act as typed (Ctrl-C: "\x03").
struct PtyInput {
  std::string text;
  bool key = false;
  std::string after = "";
};
ProcessRun run_on_pty(const std::string& program, const std::vector<PtyInput>& inputs,
                      const std::vector<std::string>& env = {});
// The same with arguments after the program's name, on a terminal of
// `cols` x `rows`.
ProcessRun run_on_pty(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<PtyInput>& inputs, const std::vector<std::string>& env, int cols,
                      int rows);

// The last SGR (attribute) escape sequence in `screen`, "" when none.
std::string last_attribute_sequence(const std::string& screen);

}  // namespace console::testing
