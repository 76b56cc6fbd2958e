/*
 * Gives tests three ways to run a dialogue: in this process on string streams, as a child process
 * on pipes, or as a child on a pseudo-terminal. The child runners share one pattern: fork, set up
 * descriptors and environment in the child, exec, then feed input, gather output and reap in the
 * parent. The timed runner and the terminal runner also share drain() and wait_child(), which work
 * against one deadline so that a hanging program cannot hang the test. The remaining code prepares
 * directories, files and programs for such runs and picks their output apart.
 */
#include "console/tests/test_support.hpp"

#include <fcntl.h>
#include <pty.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace console::testing {

TempDir::TempDir(const std::string& prefix, const std::string& parent) {
  namespace fs = std::filesystem;
  const fs::path under = parent.empty() ? fs::temp_directory_path() : fs::path(parent);
  fs::create_directories(under);
  // mkdtemp needs the six X's at the end and writes the chosen letters over them, so the pattern
  // must be a writable string and is the real path afterwards.
  std::string pattern = (under / (prefix + ".XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a temporary directory " + pattern + ": " + std::strerror(errno));
  path_ = pattern;
}

TempDir::~TempDir() {
  if (keep_) return;
  // A test may have taken the write permission away to see a failure.
  std::error_code ignored;
  // The error_code overloads keep the destructor from throwing when the directory is already gone
  // or cannot be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDirTest::SetUp() {
  previous_ = std::filesystem::current_path().string();
  dir_ = std::make_unique<TempDir>();
  std::filesystem::current_path(dir_->path());
}

void TempDirTest::TearDown() {
  // Leave the directory before dir_ removes it; otherwise the process would be left in a current
  // directory that no longer exists.
  std::filesystem::current_path(previous_);
  dir_.reset();
}

std::string programs_dir() { return FDS_BIN_DIR; }

std::string program_path(const std::string& name) { return programs_dir() + "/" + name; }

namespace {

// A transcript of what a terminal would show.
class TerminalTranscript final : public Screen {
 public:
  explicit TerminalTranscript(std::ostream& out) : out_(out) {}
  void write(std::string_view chars) override { out_ << chars; }
  void clear() override { out_ << '\f'; }
  void flush() override {}
  bool is_terminal() const override { return true; }

 private:
  std::ostream& out_;
};

}  // namespace

ScriptRun run_script(const std::function<void(Console&)>& dialogue, const std::string& answers,
                     bool as_terminal) {
  // Both streams are declared before the screen that refers to `out`, so they outlive it.
  std::istringstream in(answers);
  std::ostringstream out;
  std::unique_ptr<Screen> screen =
      as_terminal ? std::make_unique<TerminalTranscript>(out) : stream_screen(out);
  auto keyboard = stream_keyboard(in);
  Console console(*screen, *keyboard);
  ScriptRun run;
  run.status = run_dialogue(console, dialogue);
  run.screen = out.str();
  return run;
}

// Ends each answer with a line feed, the last one too: {"3", ""} gives "3\n\n", where the empty
// answer is a bare Enter.
std::string script(std::initializer_list<std::string> answers) {
  std::string s;
  for (const std::string& a : answers) s += a + "\n";
  return s;
}

// A file that cannot be opened gives "", the same as an empty file; file_exists() tells the two
// apart.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

void write_text_file(const std::string& path, const std::string& text) {
  // The unnamed stream closes at the end of this statement, so the text is written out before the
  // function returns.
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> file_lines(const std::string& path) {
  const std::string text = file_text(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\r\nb\r\n" gives "a" (start moves to 3) and "b" (start moves to 6, the size), with no empty
  // line after the last CR LF. An empty file gives no lines.
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      // ADD_FAILURE marks the test failed but does not stop it, so the unfinished rest is still
      // returned for the caller's comparison.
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
  // execv takes pointers to non-const char but leaves the strings alone. The pointers stay valid
  // because `program` and `arguments` outlive the call.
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
    // The child must not keep the write end of its own input pipe, or it would never see the end
    // of its input.
    close(to_child[0]);
    close(to_child[1]);
    close(from_child[0]);
    close(from_child[1]);
    // Set after the fork, so the test's own PATH stays as it was. execv does not search PATH; the
    // value matters to what the program itself starts.
    if (!path_variable.empty()) setenv("PATH", path_variable.c_str(), 1);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process; 127 is the shell's status for a command not found.
    _exit(127);
  }
  close(to_child[0]);
  // While the parent held this write end, its read loop below would never reach the end of the
  // output.
  close(from_child[1]);
  // The scripts are small: the pipe takes them whole before the child reads.
  std::size_t written = 0;
  while (written < input.size()) {
    const ssize_t n = write(to_child[1], input.data() + written, input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(to_child[1]);
  // Reads to the end before waiting: a child with more output than the pipe holds would block in
  // its write and never exit.
  char buffer[4096];
  ssize_t n;
  while ((n = read(from_child[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, n);
  close(from_child[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

namespace {

using Clock = std::chrono::steady_clock;

// Splits at the first '=': "A=b=c" sets A to "b=c", "A=" sets it to an empty value, and "A" alone
// unsets it. Both callers are in the forked child, so the test's environment does not change.
void apply_env(const std::vector<std::string>& env) {
  for (const std::string& e : env) {
    const std::size_t eq = e.find('=');
    if (eq == std::string::npos) {
      unsetenv(e.c_str());
    } else {
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
  }
}

// Appends what `fd` has within `wait_ms`; false at its end (EOF or EIO,
// the pseudo-terminal's end once the program is gone).
bool drain(int fd, std::string& out, int wait_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(fd, &set);
  // The whole wait goes into the microseconds field, so `wait_ms` must stay below 1000; the
  // callers pass 2, 20 and 50.
  timeval tv{0, wait_ms * 1000};
  const int ready = select(fd + 1, &set, nullptr, nullptr, &tv);
  if (ready < 0) return errno == EINTR;
  // Nothing arrived in time, which is not the end: true lets the caller check its deadline and try
  // again.
  if (ready == 0) return true;
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  out.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// Waits for the child to end, killing it once `deadline` has passed.
void wait_child(pid_t pid, Clock::time_point deadline, ProcessRun& run) {
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 at once while the child runs, which leaves room for the deadline check.
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    if (got < 0 && errno != EINTR) return;
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this blocking wait ends, reaps the child and makes `status`
      // report the kill.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
}

// Fractions of a second count down to the millisecond: 0.5 becomes 500 ms.
Clock::time_point after_seconds(double s) {
  return Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(s * 1000));
}

}  // namespace

ProcessRun run_process(const std::string& program, const ProcessSetup& setup) {
  ProcessRun run;
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    if (setup.input_file.empty()) {
      dup2(to_child[0], STDIN_FILENO);
    } else {
      const int in = open(setup.input_file.c_str(), O_RDONLY);
      dup2(in, STDIN_FILENO);
      close(in);
    }
    dup2(from_child[1], STDOUT_FILENO);
    dup2(from_child[1], STDERR_FILENO);
    // Closed only after descriptor 2 has its own copy of the pipe, so error messages are still
    // gathered.
    if (setup.stdout_closed) close(STDOUT_FILENO);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
    apply_env(setup.env);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  // Otherwise a write to a pipe without a reader would end the test process; now it returns -1 and
  // the loop stops. The setting stays in force for the process after this call.
  std::signal(SIGPIPE, SIG_IGN);  // a program that stops reading early
  std::size_t written = 0;
  while (written < setup.input.size()) {
    const ssize_t n = write(to_child[1], setup.input.data() + written, setup.input.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(to_child[1]);
  // The time limit starts once the input has been written.
  const Clock::time_point deadline = after_seconds(setup.time_limit);
  while (Clock::now() < deadline && drain(from_child[0], run.output, 50)) {
  }
  close(from_child[0]);
  // A program that closed its output but still runs has until the same deadline to exit.
  wait_child(pid, deadline, run);
  return run;
}

std::string copy_program(const std::string& name, const std::string& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir);
  const fs::path to = fs::path(dir) / name;
  fs::copy_file(program_path(name), to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_all);
  // Absolute, so the path still holds after the test changes its current directory.
  return fs::absolute(to).string();
}

std::string link_program(const std::string& name, const std::string& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir);
  const fs::path to = fs::path(dir) / name;
  std::error_code error;
  fs::create_hard_link(program_path(name), to, error);
  // A hard link cannot cross file systems, for one; the copy then stands in for it.
  if (error) return copy_program(name, dir);
  return fs::absolute(to).string();
}

void write_script(const std::string& path, const std::string& body) {
  write_text_file(path, "#!/bin/sh\n" + body);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

ProcessRun run_on_pty(const std::string& program, const std::vector<PtyInput>& inputs,
                      const std::vector<std::string>& env) {
  return run_on_pty(program, {}, inputs, env, 80, 25);
}

ProcessRun run_on_pty(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<PtyInput>& inputs, const std::vector<std::string>& env, int cols,
                      int rows) {
  ProcessRun run;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int master = -1;
  // The child gets the new terminal as its input, output and error, already at the given size when
  // the program first asks.
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return run;
  if (pid == 0) {
    apply_env(env);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  const Clock::time_point deadline = after_seconds(20.0);
  bool open = true;
  bool last_was_key = false;
  std::size_t shown_before = 0;  // `after` is looked for in what came since the last input
  // The master reports the mode its terminal side is in.
  auto line_mode = [master] {
    termios mode{};
    // ICANON is set in line mode and cleared for single-key reads. A failed query counts as not
    // being in line mode.
    return tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) != 0;
  };
  auto wait_until = [&](const std::function<bool()>& ready) {
    while (open && !ready() && Clock::now() < deadline) open = drain(master, run.output, 2);
  };
  for (const PtyInput& input : inputs) {
    if (!input.after.empty()) {
      // Searching from shown_before keeps a prompt that appears twice from being matched by its
      // earlier showing.
      wait_until([&] { return run.output.find(input.after, shown_before) != std::string::npos; });
    }
    // A key right after a key: the first must have been taken first.
    if (input.key && last_was_key) wait_until(line_mode);
    // True when the mode fits the input: a key needs line mode off, text needs it on. Text sent
    // too early could be taken as keys.
    wait_until([&] { return input.key != line_mode(); });
    if (!open) break;
    // Taken before the write, so the echo of this input belongs to what the next `after` is looked
    // for in.
    shown_before = run.output.size();
    // Sent exactly as given: text that is to complete a line must carry its own line end.
    if (write(master, input.text.data(), input.text.size()) < 0) break;
    last_was_key = input.key;
  }
  while (open && Clock::now() < deadline) open = drain(master, run.output, 20);
  close(master);
  wait_child(pid, deadline, run);
  return run;
}

// Takes "\x1b[" followed by digits and semicolons, and keeps it only if the next character is 'm'.
// "\x1b[1mHi\x1b[0m\x1b[2J" gives "\x1b[0m", since the last sequence ends in 'J'. A sequence cut
// off at the end is passed over.
std::string last_attribute_sequence(const std::string& screen) {
  std::string last;
  for (std::size_t at = screen.find("\x1b["); at != std::string::npos; at = screen.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    auto parameter = [&](char c) { return (c >= '0' && c <= '9') || c == ';'; };
    while (end < screen.size() && parameter(screen[end])) ++end;
    if (end < screen.size() && screen[end] == 'm') last = screen.substr(at, end + 1 - at);
  }
  return last;
}

}  // namespace console::testing
