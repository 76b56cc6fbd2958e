#include "graph/terminal.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <string>

namespace graph::terminal {
namespace {

bool names_utf8(std::string value) {
  for (char& c : value) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return value.find("utf-8") != std::string::npos || value.find("utf8") != std::string::npos;
}

// Restores the saved terminal settings and signal mask when it goes out of
// scope, whichever way the wait ends.
class RawModeGuard {
 public:
  RawModeGuard(const termios& saved, const sigset_t& old_mask, int signal_fd)
      : saved_(saved), old_mask_(old_mask), signal_fd_(signal_fd) {}
  RawModeGuard(const RawModeGuard&) = delete;
  RawModeGuard& operator=(const RawModeGuard&) = delete;
  ~RawModeGuard() { restore(); }

  void restore() {
    if (done_) return;
    done_ = true;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    if (signal_fd_ >= 0) close(signal_fd_);
    sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
  }

 private:
  termios saved_;
  sigset_t old_mask_;
  int signal_fd_;
  bool done_ = false;
};

// After the first byte of a key, the rest of a multi-byte sequence (arrow
// and function keys send ESC [ ...) arrives within a few milliseconds;
// read it away so it does not reach the next reader of the terminal.
void drain_key_sequence() {
  std::array<char, 64> buf{};
  pollfd in{STDIN_FILENO, POLLIN, 0};
  while (poll(&in, 1, 30) > 0 && (in.revents & POLLIN) != 0) {
    if (read(STDIN_FILENO, buf.data(), buf.size()) <= 0) break;
  }
}

// Ends the process the way the signal would have, once the terminal is
// usable again: settings restored, attributes reset.
[[noreturn]] void end_by_signal(RawModeGuard& guard, int signo) {
  guard.restore();
  reset_attributes();
  // SIGINT comes ignored from a designer that waits for us, and may come
  // blocked: take its default action now.
  signal(signo, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signo);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  raise(signo);
  std::_Exit(128 + signo);
}

}  // namespace

bool is_terminal(int fd) { return isatty(fd) == 1; }

bool takes_utf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return names_utf8(value);
  }
  return false;
}

std::optional<ScreenSize> size_of(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
  return ScreenSize{ws.ws_col, ws.ws_row};
}

void clear_screen(std::ostream& out) { out << "\x1b[0m\x1b[2J\x1b[H"; }

void reset_attributes() {
  if (!is_terminal(STDOUT_FILENO)) return;
  constexpr char kReset[] = "\x1b[0m";
  const ssize_t ignored = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  (void)ignored;
}

void wait_for_key(std::string_view prompt, std::string_view screen) {
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;

  // The terminating signals are taken through a signalfd while the
  // terminal is raw, so their arrival is just another event of the wait.
  sigset_t stops;
  sigemptyset(&stops);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, s);
  sigset_t old_mask;
  sigprocmask(SIG_BLOCK, &stops, &old_mask);
  const int signal_fd = signalfd(-1, &stops, SFD_CLOEXEC);

  RawModeGuard guard(saved, old_mask, signal_fd);
  const cc_t interrupt = (saved.c_lflag & ISIG) != 0 ? saved.c_cc[VINTR] : _POSIX_VDISABLE;
  const cc_t suspend = (saved.c_lflag & ISIG) != 0 ? saved.c_cc[VSUSP] : _POSIX_VDISABLE;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;

  std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {signal_fd, POLLIN, 0}}};
  const nfds_t count = signal_fd >= 0 ? 2 : 1;
  for (;;) {
    const int ready = poll(fds.data(), count, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return;
    if (count == 2 && (fds[1].revents & POLLIN) != 0) {
      signalfd_siginfo info{};
      const int signo = read(signal_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)
                            ? static_cast<int>(info.ssi_signo)
                            : SIGTERM;
      end_by_signal(guard, signo);
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      std::array<char, 64> buf{};
      const ssize_t n = read(STDIN_FILENO, buf.data(), buf.size());
      // The terminal's own signal generation is off while it is raw, so
      // its interrupt character arrives here as a byte.
      if (n > 0 && interrupt != _POSIX_VDISABLE && static_cast<cc_t>(buf[0]) == interrupt) {
        end_by_signal(guard, SIGINT);
      }
      if (n > 0 && suspend != _POSIX_VDISABLE && static_cast<cc_t>(buf[0]) == suspend) {
        // Ctrl-Z: the terminal back in its own mode, then the whole job
        // stops (the designer that waits for us too, so that the shell
        // sees it stop). On the way on: raw again, the plot and the
        // prompt again, since the shell wrote over the screen meanwhile.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        reset_attributes();
        kill(0, SIGTSTP);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        const std::string again = std::string(screen) + "\r" + std::string(prompt);
        const ssize_t ignored = write(STDOUT_FILENO, again.data(), again.size());
        (void)ignored;
        continue;
      }
      if (n > 0 && buf[0] == '\x1b') drain_key_sequence();
      return;  // a key, or the end of the terminal's input
    }
  }
}

}  // namespace graph::terminal
