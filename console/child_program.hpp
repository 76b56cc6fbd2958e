// A program this one starts and waits for (the plot viewer), as the way
// out of an ending signal sees it (files/exit_signals.hpp).
#pragma once

#include <sys/types.h>

namespace console {

// Before a program is started that takes over the terminal: keeps the
// terminal's mode (the program may change it as soon as it runs).
void save_terminal_for_child();
// The program started and waited for (0: none any more). While one runs,
// an ending signal is passed on to it and it is waited for, and the
// terminal gets back the mode saved before its start; a stop (Ctrl-Z)
// leaves the terminal to it.
void watch_child(pid_t child);

}  // namespace console
