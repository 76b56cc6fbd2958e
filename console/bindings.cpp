// The two bindings of the console: plain streams, and the terminal
// (termios for the single keystroke, ANSI escapes for the screen).
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "console/console.hpp"

namespace console {
namespace {

bool strip_line_end(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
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
  bool read_line(std::string& line) override {
    return static_cast<bool>(std::getline(in_, line)) && strip_line_end(line);
  }
  // "Press any key" is answered by a line of its own.
  bool wait_key() override {
    std::string line;
    return read_line(line);
  }
  bool echoes() const override { return false; }

 private:
  std::istream& in_;
};

// ---- terminal ----

// The terminal mode to restore. It is the one piece of process-wide state
// of the console: a signal handler can reach nothing else.
struct SavedTerminal {
  termios mode{};
  volatile std::sig_atomic_t raw = 0;  // 1 while a key wait has the terminal in raw mode
};
SavedTerminal saved_terminal;

void restore_terminal() {
  if (saved_terminal.raw) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal.mode);
    saved_terminal.raw = 0;
  }
}

extern "C" void restore_and_reraise(int sig) {
  restore_terminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void install_terminal_restorers() {
  static const bool installed = [] {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, restore_and_reraise);
    return true;
  }();
  (void)installed;
}

class TerminalScreen final : public Screen {
 public:
  void write(std::string_view chars) override { std::fwrite(chars.data(), 1, chars.size(), stdout); }
  // Attributes back to light grey on black, clear, cursor home.
  void clear() override { std::fputs("\x1b[0m\x1b[37;40m\x1b[2J\x1b[H", stdout); }
  void flush() override { std::fflush(stdout); }
  bool is_terminal() const override { return true; }
};

class TerminalKeyboard final : public Keyboard {
 public:
  TerminalKeyboard() { install_terminal_restorers(); }

  // The terminal is in its normal (canonical, echoing) mode between key
  // waits, so a read returns one typed line.
  bool read_line(std::string& line) override {
    line.clear();
    char c;
    for (;;) {
      const ssize_t got = ::read(STDIN_FILENO, &c, 1);
      if (got <= 0) return !line.empty() && strip_line_end(line);
      if (c == '\n') return strip_line_end(line);
      line += c;
    }
  }

  bool wait_key() override {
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
    restore_terminal();
    return got;
  }

  bool echoes() const override { return true; }

 private:
  static bool read_byte_plain() {
    char c;
    return ::read(STDIN_FILENO, &c, 1) == 1;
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
      if (!next()) return;                 // the Escape key alone
      if (c == '[') {                      // CSI: parameters, then a final byte
        while (next() && !(c >= 0x40 && c <= 0x7e)) {
        }
      } else if (c == 'O') {               // SS3: one more byte
        next();
      }
    } else if (first >= 0xc0) {            // UTF-8 lead byte
      int more = first >= 0xf0 ? 3 : first >= 0xe0 ? 2 : 1;
      while (more-- > 0 && next()) {
      }
    }
  }
};

}  // namespace

std::unique_ptr<Screen> stream_screen(std::ostream& out) { return std::make_unique<StreamScreen>(out); }
std::unique_ptr<Keyboard> stream_keyboard(std::istream& in) {
  return std::make_unique<StreamKeyboard>(in);
}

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
  const int32_t status = run_dialogue(console, dialogue);
  restore_terminal();
  return status;
}

}  // namespace console
