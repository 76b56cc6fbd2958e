// The two bindings of the console: plain streams, and the terminal
// (termios for the single keystroke, ANSI escapes for the screen).
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "console/console.hpp"
#include "console/exit_signals.hpp"
#include "console/pending_records.hpp"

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

class StreamScreen final : public Screen {
 public:
  explicit StreamScreen(std::ostream& out) : out_(out) {}
  void write(std::string_view chars) override { out_ << chars; }
  // A form feed stands for the cleared screen in a transcript.
  void clear() override { out_ << '\f'; }
  void flush() override { out_.flush(); }
  bool is_terminal() const override { return false; }

 private:
  std::ostream& out_;
};

class StreamKeyboard final : public Keyboard {
 public:
  explicit StreamKeyboard(std::istream& in) : in_(in) {}
  KeyRead read_line(std::string& line) override {
    return collect_line(line, [this] {
      const std::istream::int_type c = in_.get();
      return c == std::istream::traits_type::eof() ? -1 : static_cast<int>(c);
    });
  }
  // "Press any key" is answered by a line of its own.
  KeyRead wait_key() override {
    std::string line;
    return read_line(line);
  }
  bool echoes() const override { return false; }

 private:
  std::istream& in_;
};

// ---- terminal ----

// What to put back on the terminal on the way out. It is process-wide
// state, as are the slots of the open logs (pending_records.cpp), because
// a signal handler can reach nothing else.
struct SavedTerminal {
  termios mode{};
  volatile std::sig_atomic_t raw = 0;     // 1 while a key wait has the terminal in raw mode
  volatile std::sig_atomic_t screen = 0;  // 1 when standard output is the terminal binding
};
SavedTerminal saved_terminal;

constexpr char kResetAttributes[] = "\x1b[0m";

// Async-signal-safe: tcsetattr and write only.
void restore_terminal() {
  if (saved_terminal.raw) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal.mode);
    saved_terminal.raw = 0;
  }
  // Every clear leaves light grey on black set; the shell gets the
  // terminal's own colours back.
  if (saved_terminal.screen) {
    ssize_t ignored = ::write(STDOUT_FILENO, kResetAttributes, sizeof kResetAttributes - 1);
    (void)ignored;
  }
}

// Async-signal-safe throughout.
extern "C" void end_in_order(int sig) {
  write_out_pending_from_signal();
  restore_terminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void install_exit_handlers() {
  static const bool installed = [] {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT}) {
      struct sigaction now {};
      if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
      struct sigaction caught {};
      caught.sa_handler = end_in_order;
      sigemptyset(&caught.sa_mask);
      caught.sa_flags = SA_RESTART;
      sigaction(sig, &caught, nullptr);
    }
    return true;
  }();
  (void)installed;
}

namespace {

class TerminalScreen final : public Screen {
 public:
  TerminalScreen() {
    saved_terminal.screen = 1;
    install_exit_handlers();
  }
  void write(std::string_view chars) override { std::fwrite(chars.data(), 1, chars.size(), stdout); }
  // Attributes back to light grey on black, clear, cursor home.
  void clear() override { std::fputs("\x1b[0m\x1b[37;40m\x1b[2J\x1b[H", stdout); }
  void flush() override { std::fflush(stdout); }
  bool is_terminal() const override { return true; }
};

class TerminalKeyboard final : public Keyboard {
 public:
  TerminalKeyboard() { install_exit_handlers(); }

  // The terminal is in its normal (canonical, echoing) mode between key
  // waits, so a read returns one typed line.
  KeyRead read_line(std::string& line) override {
    return collect_line(line, [] {
      unsigned char c = 0;
      return ::read(STDIN_FILENO, &c, 1) == 1 ? static_cast<int>(c) : -1;
    });
  }

  KeyRead wait_key() override {
    if (tcgetattr(STDIN_FILENO, &saved_terminal.mode) != 0) return read_byte_plain();
    termios raw = saved_terminal.mode;
    raw.c_lflag &= ~(ICANON | ECHO);  // signals stay on: Ctrl-C still ends the program
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    saved_terminal.raw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char key = 0;
    const bool got = ::read(STDIN_FILENO, &key, 1) == 1;
    if (got) consume_rest_of_key(key, raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal.mode);
    saved_terminal.raw = 0;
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
  return std::make_unique<StreamScreen>(std::cout);
}

std::unique_ptr<Keyboard> standard_keyboard() {
  if (isatty(STDIN_FILENO)) return std::make_unique<TerminalKeyboard>();
  return std::make_unique<StreamKeyboard>(std::cin);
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
  std::fflush(stdout);
  restore_terminal();
  return status;
}

}  // namespace console
