#include "console/tests/test_support.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace console::testing {

void TempDirTest::SetUp() {
  previous_ = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "fds-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  std::filesystem::current_path(dir_);
}

void TempDirTest::TearDown() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

ScriptRun run_script(const std::function<void(Console&)>& dialogue, const std::string& answers) {
  std::istringstream in(answers);
  std::ostringstream out;
  auto screen = stream_screen(out);
  auto keyboard = stream_keyboard(in);
  Console console(*screen, *keyboard);
  ScriptRun run;
  run.status = run_dialogue(console, dialogue);
  run.screen = out.str();
  return run;
}

std::string script(std::initializer_list<std::string> answers) {
  std::string s;
  for (const std::string& a : answers) s += a + "\n";
  return s;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

void write_text_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> file_lines(const std::string& path) {
  const std::string text = file_text(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << path << ": last line has no CR LF: \"" << text.substr(start) << "\"";
      lines.push_back(text.substr(start));
      break;
    }
    const std::string line = text.substr(start, end - start);
    if (line.find('\n') != std::string::npos) ADD_FAILURE() << path << ": bare LF in a line";
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

ProcessRun run_process(const std::string& program, const std::string& input,
                       const std::string& path_variable) {
  return run_process(program, {}, input, path_variable);
}

ProcessRun run_process(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input, const std::string& path_variable) {
  ProcessRun run;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    dup2(from_child[1], STDERR_FILENO);
    close(to_child[0]);
    close(to_child[1]);
    close(from_child[0]);
    close(from_child[1]);
    if (!path_variable.empty()) setenv("PATH", path_variable.c_str(), 1);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  // The scripts are small: the pipe takes them whole before the child reads.
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = write(to_child[1], input.data() + written, input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(to_child[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(from_child[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, n);
  close(from_child[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

}  // namespace console::testing
