// The signals that end a program (interrupt, quit, terminate, hangup, a
// broken pipe, abort) are caught once, to leave what the program holds in
// order on the way out: the terminal's own mode and attributes back, and
// every committed record of an open log on disk. Then the signal ends the
// program as it would have.
//
// A signal that is ignored when the program starts (nohup, a background
// job) stays ignored.
#pragma once

namespace console {

// Installs the handlers; only the first call does anything.
void install_exit_handlers();

}  // namespace console
