// The signals that end a program (interrupt, quit, terminate, hangup, a
// broken pipe, abort) are caught once, to leave what the program holds in
// order on the way out: the terminal's own mode and attributes back, and
// every committed record of an open log on disk. Then the signal ends the
// program as it would have.
//
// A signal that is ignored when the program starts (nohup, a background
// job) stays ignored.
#pragma once

#include <sys/types.h>

namespace console {

// Installs the handlers; only the first call does anything. They also
// remove the temporary files being written (whole_file.hpp).
void install_exit_handlers();

// What the handler of an ending signal does, for another handler that
// decides a signal ends the program. Async-signal-safe; does not return.
[[noreturn]] void end_by_signal_from_handler(int sig);

// Before a program is started that takes over the terminal: keeps the
// terminal's mode (the program may change it as soon as it runs).
void save_terminal_for_child();
// The program started and waited for (0: none any more). While one runs,
// an ending signal is passed on to it and it is waited for, and the
// terminal gets back the mode saved before its start; a stop (Ctrl-Z)
// leaves the terminal to it.
void watch_child(pid_t child);

}  // namespace console
