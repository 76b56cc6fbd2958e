// The signals that end a program (interrupt, quit, terminate, hangup, a
// broken pipe, abort) are caught once, to leave what the program holds in
// order on the way out: every committed record of an open log on disk, no
// temporary file behind, and whatever the console adds (the terminal's own
// mode and attributes back, the program it waits for ended). Then the
// signal ends the program as it would have.
//
// A signal that is ignored when the program starts (nohup, a background
// job) stays ignored.
#pragma once

namespace console {

// Installs the handlers; only the first call does anything. They write out
// the pending records (pending_records.hpp) and remove the temporary files
// being written (whole_file.hpp).
void install_exit_handlers();

// A further step of the way out, run by the handler after the files' part:
// async-signal-safe, given the signal. The console sets one (the program
// it started, the terminal's mode); a later call replaces it.
using ExitStep = void (*)(int sig);
void set_exit_step(ExitStep step);

// What the handler of an ending signal does, for another handler that
// decides a signal ends the program. Async-signal-safe; does not return.
[[noreturn]] void end_by_signal_from_handler(int sig);

// Installs `handler` for `sig` (restarting interrupted calls) unless the
// signal is ignored or has a handler already.
void catch_if_default(int sig, void (*handler)(int));

}  // namespace console
