// The two bindings of the console: plain streams, and the terminal
// (termios for the single keystroke, ANSI escapes for the screen).
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "console/child_program.hpp"
#include "console/console.hpp"
#include "files/exit_signals.hpp"

namespace console {
namespace {

// Collects one line from `next_char` (a byte, or -1 at the end of input),
// keeping at most kMaxAnswerLength characters and a carriage return: a
// longer line is given up at once, without reading the rest of it.
template <typename NextChar>
KeyRead collect_line(std::string& line, NextChar next_char) {
  line.clear();
  for (;;) {
    const int c = next_char();
    if (c < 0) {
      if (line.empty()) return KeyRead::Ended;
      break;  // a last line without its line end still counts
    }
    if (c == '\n') break;
    if (line.size() > kMaxAnswerLength) return KeyRead::TooLong;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line.size() > kMaxAnswerLength ? KeyRead::TooLong : KeyRead::Got;
}

// True when standard error is not the file standard output goes to
// (a terminal, a pipe or a file shared by `2>&1`): a diagnostic is then
// copied there, else it would stand twice in one place.
bool standard_error_apart() {
  struct stat out {};
  struct stat err {};
  if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0) return true;
  return out.st_dev != err.st_dev || out.st_ino != err.st_ino;
}

// The program's name before a diagnostic on standard error.
void write_diagnostic(std::string_view line) {
  std::fflush(stdout);
  std::string text = program_invocation_short_name;
  text += ": ";
  text += line;
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// After a flush of standard output: the first reason it failed.
void note_failure(std::string& failure) {
  if (failure.empty() && std::ferror(stdout) != 0)
    failure = errno != 0 ? std::strerror(errno) : "a write failed";
}

class StreamScreen final : public Screen {
 public:
  explicit StreamScreen(std::ostream& out, bool standard = false)
      : out_(out), standard_(standard), copies_diagnostics_(standard && standard_error_apart()) {}
  void write(std::string_view chars) override { out_ << chars; }
  // A form feed stands for the cleared screen in a transcript.
  void clear() override { out_ << '\f'; }
  void flush() override {
    errno = 0;
    out_.flush();
    if (standard_) note_failure(failure_);
  }
  std::string failure() const override { return failure_; }
  bool is_terminal() const override { return false; }
  void diagnostic(std::string_view line) override {
    if (copies_diagnostics_) write_diagnostic(line);
  }

 private:
  std::ostream& out_;
  bool standard_;
  bool copies_diagnostics_;
  std::string failure_;
};

class StreamKeyboard final : public Keyboard {
 public:
  explicit StreamKeyboard(std::istream& in, bool standard = false) : in_(in), standard_(standard) {}
  KeyRead read_line(std::string& line) override {
    errno = 0;
    const KeyRead read = collect_line(line, [this] {
      const std::istream::int_type c = in_.get();
      return c == std::istream::traits_type::eof() ? -1 : static_cast<int>(c);
    });
    // The standard stream reads through stdio, which keeps the error; an
    // end of input that is a read error (a folder as input) says so.
    if (read == KeyRead::Ended && (in_.bad() || (standard_ && std::ferror(stdin) != 0))) {
      failure_ = errno != 0 ? std::strerror(errno) : "read error";
      return KeyRead::Failed;
    }
    return read;
  }
  std::string failure() const override { return failure_; }
  // "Press any key" is answered by a line of its own.
  KeyRead wait_key() override {
    std::string line;
    return read_line(line);
  }
  bool echoes() const override { return false; }

 private:
  std::istream& in_;
  bool standard_;
  std::string failure_;
};

// ---- terminal ----

// What to put back on the terminal on the way out. It is process-wide
// state, as are the slots of the open logs (pending_records.cpp), because
// a signal handler can reach nothing else.
constexpr std::size_t kQuestionKept = 2048;
struct SavedTerminal {
  termios mode{};
  termios raw_mode{};
  volatile std::sig_atomic_t raw = 0;     // 1 while a key wait has the terminal in raw mode
  volatile std::sig_atomic_t screen = 0;  // 1 when standard output is the terminal binding
  // The program started and waited for (the viewer), and the terminal's
  // mode when it was started.
  volatile pid_t child = 0;
  volatile std::sig_atomic_t child_mode_saved = 0;
  termios child_mode{};
  // The question being answered, to show again when the program
  // continues after a stop: what the screen showed since the last answer
  // was taken, from the start of its last paragraph (the text after the
  // last empty line), so a question on a line of its own, several lines
  // of one (a menu) and a prompt that stays on the input line all come
  // back whole.
  char question[kQuestionKept];
  volatile std::sig_atomic_t question_length = 0;
  volatile std::sig_atomic_t answered = 0;      // an answer was taken since the last write
  volatile std::sig_atomic_t blank_line = 0;    // the text ends on an empty line
  volatile std::sig_atomic_t line_started = 0;  // the text's last line holds a character
};
SavedTerminal saved_terminal;

constexpr char kResetAttributes[] = "\x1b[0m";
constexpr char kScreenAttributes[] = "\x1b[0m\x1b[37;40m";

void write_all(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe: tcsetattr and write only.
void restore_terminal() {
  if (saved_terminal.raw) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal.mode);
    saved_terminal.raw = 0;
  }
  // Every clear leaves light grey on black set; the shell gets the
  // terminal's own colours back.
  if (saved_terminal.screen) write_all(kResetAttributes, sizeof kResetAttributes - 1);
}

// Async-signal-safe: a program this one waits for gets the signal too and
// is waited for, so that it restores the terminal it holds and does not
// stay behind, holding it, once this one is gone. The terminal's mode of
// before its start comes back whichever way it ended.
void end_child(int sig) {
  const pid_t child = saved_terminal.child;
  if (child <= 0) return;
  if (sig != SIGABRT) ::kill(child, sig);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (saved_terminal.child_mode_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal.child_mode);
  saved_terminal.child = 0;
}

// The console's step of the way out of an ending signal, after the
// files' (files/exit_signals.cpp). Async-signal-safe throughout.
void end_child_and_terminal(int sig) {
  end_child(sig);
  restore_terminal();
}

// The ending signals' handlers, with the console's step.
void install_ending_handlers() {
  set_exit_step(end_child_and_terminal);
  install_exit_handlers();
}

// Ctrl-Z: the terminal gets its own mode and colours back before the
// program stops; the stop itself is the signal's default action. While
// the viewer runs, it holds the terminal and does the same for itself.
extern "C" void stop_in_order(int sig) {
  const int saved_errno = errno;
  if (saved_terminal.child <= 0) {
    if (saved_terminal.raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal.mode);
    if (saved_terminal.screen) write_all(kResetAttributes, sizeof kResetAttributes - 1);
  }
  struct sigaction ours {};
  sigaction(sig, nullptr, &ours);
  std::signal(sig, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  std::raise(sig);  // stops here until SIGCONT
  sigaction(sig, &ours, nullptr);
  errno = saved_errno;
}

// SIGCONT: back in the screen's mode (raw when a key wait was on, the
// screen's colours) with the open line shown again, since the shell wrote
// over the screen meanwhile.
extern "C" void continue_in_order(int) {
  const int saved_errno = errno;
  if (saved_terminal.child <= 0) {
    if (saved_terminal.raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal.raw_mode);
    if (saved_terminal.screen) {
      write_all("\r", 1);
      write_all(kScreenAttributes, sizeof kScreenAttributes - 1);
      write_all(saved_terminal.question, static_cast<std::size_t>(saved_terminal.question_length));
    }
  }
  errno = saved_errno;
}

// Stop and continue are handled only with a terminal binding: without one
// there is no mode to put back.
void install_stop_handlers() {
  static const bool installed = [] {
    catch_if_default(SIGTSTP, stop_in_order);
    catch_if_default(SIGCONT, continue_in_order);
    return true;
  }();
  (void)installed;
}

}  // namespace

void save_terminal_for_child() {
  set_exit_step(end_child_and_terminal);
  saved_terminal.child_mode_saved = tcgetattr(STDIN_FILENO, &saved_terminal.child_mode) == 0 ? 1 : 0;
}

void watch_child(pid_t child) {
  set_exit_step(end_child_and_terminal);
  saved_terminal.child = child;
}

namespace {

class TerminalScreen final : public Screen {
 public:
  TerminalScreen() : copies_diagnostics_(standard_error_apart()) {
    saved_terminal.screen = 1;
    install_ending_handlers();
    install_stop_handlers();
  }
  void write(std::string_view chars) override {
    std::fwrite(chars.data(), 1, chars.size(), stdout);
    keep_question(chars);
  }
  // Attributes back to light grey on black, clear, cursor home.
  void clear() override {
    std::fputs("\x1b[0m\x1b[37;40m\x1b[2J\x1b[H", stdout);
    saved_terminal.question_length = 0;
    saved_terminal.blank_line = 0;
    saved_terminal.line_started = 0;
  }
  void flush() override {
    errno = 0;
    std::fflush(stdout);
    note_failure(failure_);
  }
  std::string failure() const override { return failure_; }
  bool is_terminal() const override { return true; }
  void diagnostic(std::string_view line) override {
    if (copies_diagnostics_) write_diagnostic(line);
  }
  // Asked at each notice, so that a resized window is followed.
  int32_t width() const override {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 0;
    return size.ws_col;
  }

 private:
  // The question being asked, for the redraw after a stop: a character
  // after an answer or after an empty line starts it anew. The length
  // grows only once the characters are in place, and drops to 0 before
  // they change, so the handler never shows half-written ones.
  static void keep_question(std::string_view chars) {
    SavedTerminal& t = saved_terminal;
    for (const char c : chars) {
      if (c != '\n' && (t.answered || t.blank_line)) {
        t.question_length = 0;
        t.answered = 0;
        t.blank_line = 0;
      }
      const auto length = static_cast<std::size_t>(t.question_length);
      if (length == kQuestionKept) continue;  // a longer question keeps its start
      t.question[length] = c;
      t.question_length = static_cast<std::sig_atomic_t>(length + 1);
      if (c == '\n') {
        if (!t.line_started) t.blank_line = 1;
        t.line_started = 0;
      } else {
        t.line_started = 1;
      }
    }
  }

  bool copies_diagnostics_;
  std::string failure_;
};

class TerminalKeyboard final : public Keyboard {
 public:
  TerminalKeyboard() {
    install_ending_handlers();
    install_stop_handlers();
  }

  // The terminal is in its normal (canonical, echoing) mode between key
  // waits, so a read returns one typed line.
  KeyRead read_line(std::string& line) override {
    const KeyRead read = collect_line(line, [] {
      unsigned char c = 0;
      return ::read(STDIN_FILENO, &c, 1) == 1 ? static_cast<int>(c) : -1;
    });
    saved_terminal.answered = 1;
    return read;
  }

  KeyRead wait_key() override {
    if (tcgetattr(STDIN_FILENO, &saved_terminal.mode) != 0) return read_byte_plain();
    termios raw = saved_terminal.mode;
    raw.c_lflag &= ~(ICANON | ECHO);  // signals stay on: Ctrl-C still ends the program
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    saved_terminal.raw_mode = raw;
    saved_terminal.raw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char key = 0;
    const bool got = ::read(STDIN_FILENO, &key, 1) == 1;
    if (got) consume_rest_of_key(key, raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal.mode);
    saved_terminal.raw = 0;
    saved_terminal.answered = 1;
    return got ? KeyRead::Got : KeyRead::Ended;
  }

  bool echoes() const override { return true; }

 private:
  static KeyRead read_byte_plain() {
    char c;
    return ::read(STDIN_FILENO, &c, 1) == 1 ? KeyRead::Got : KeyRead::Ended;
  }

  // A special key sends an escape sequence and a non-ASCII character
  // several bytes; all of them belong to the one keystroke.
  static void consume_rest_of_key(unsigned char first, termios raw) {
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;  // a tenth of a second: the rest of a sequence comes at once
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char c = 0;
    auto next = [&c] { return ::read(STDIN_FILENO, &c, 1) == 1; };
    if (first == 0x1b) {
      if (!next()) return;  // the Escape key alone
      if (c == '[') {       // CSI: parameters, then a final byte
        while (next() && !(c >= 0x40 && c <= 0x7e)) {
        }
      } else if (c == 'O') {  // SS3: one more byte
        next();
      }
    } else if (first >= 0xc0) {  // UTF-8 lead byte
      int more = first >= 0xf0 ? 3 : first >= 0xe0 ? 2 : 1;
      while (more-- > 0 && next()) {
      }
    }
  }
};

}  // namespace

std::unique_ptr<Screen> stream_screen(std::ostream& out) { return std::make_unique<StreamScreen>(out); }
std::unique_ptr<Keyboard> stream_keyboard(std::istream& in) { return std::make_unique<StreamKeyboard>(in); }

std::unique_ptr<Screen> standard_screen() {
  if (isatty(STDOUT_FILENO)) return std::make_unique<TerminalScreen>();
  return std::make_unique<StreamScreen>(std::cout, true);
}

std::unique_ptr<Keyboard> standard_keyboard() {
  if (isatty(STDIN_FILENO)) return std::make_unique<TerminalKeyboard>();
  return std::make_unique<StreamKeyboard>(std::cin, true);
}

int32_t run_program(const std::function<void(Console&)>& dialogue) {
  std::ios::sync_with_stdio(true);
  auto screen = standard_screen();
  auto keyboard = standard_keyboard();
  Console console(*screen, *keyboard);
  int32_t status = kStatusCompleted;
  try {
    status = run_dialogue(console, dialogue);
  } catch (const EndedBySignal& end) {
    console.end_line();
    console.flush();
    restore_terminal();
    // As a shell expects of a program whose child was interrupted: end by
    // the same signal, so that the caller's loop or script stops too.
    std::signal(end.signal, SIG_DFL);
    std::raise(end.signal);
    return 128 + end.signal;  // reached only if the signal is blocked
  }
  // A screen that went nowhere (a full disk, /dev/full, a closed pipe
  // whose signal is ignored) is the one diagnostic standard error alone
  // can carry.
  screen->flush();
  restore_terminal();
  if (!screen->failure().empty() || !std::cout.good()) {
    write_diagnostic("Cannot write standard output: " +
                     (screen->failure().empty() ? std::string("a write failed") : screen->failure()));
    if (status == kStatusCompleted || status == kStatusStopped) status = kStatusWriteFailed;
  }
  return status;
}

}  // namespace console
