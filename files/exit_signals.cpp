#include "files/exit_signals.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "files/pending_records.hpp"
#include "files/whole_file.hpp"

namespace console {
namespace {

// Process-wide, as the handler can reach nothing else; a lock-free atomic
// keeps the pointer whole when the handler reads it.
std::atomic<ExitStep> exit_step{nullptr};
static_assert(std::atomic<ExitStep>::is_always_lock_free);

// Async-signal-safe throughout.
extern "C" void end_in_order(int sig) {
  write_out_pending_from_signal();
  remove_temporaries_from_signal();
  if (const ExitStep step = exit_step.load()) step(sig);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void catch_if_default(int sig, void (*handler)(int)) {
  struct sigaction now {};
  if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
  struct sigaction caught {};
  caught.sa_handler = handler;
  sigemptyset(&caught.sa_mask);
  caught.sa_flags = SA_RESTART;
  sigaction(sig, &caught, nullptr);
}

void install_exit_handlers() {
  static const bool installed = [] {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT}) catch_if_default(sig, end_in_order);
    return true;
  }();
  (void)installed;
}

void set_exit_step(ExitStep step) { exit_step.store(step); }

void end_by_signal_from_handler(int sig) {
  end_in_order(sig);
  // The signal is blocked while its handler runs: let its default action
  // happen now.
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  _exit(128 + sig);  // reached only if the signal stays blocked
}

}  // namespace console
