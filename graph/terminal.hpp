// The terminal side of GRAPH: detection, screen clearing and the single
// key wait. Everything here touches the process's own standard streams.
#pragma once

#include <iosfwd>

namespace graph::terminal {

bool is_terminal(int fd);

// True when the locale settings (LC_ALL, else LC_CTYPE, else LANG) name
// UTF-8, so box drawing and braille cells can be shown.
bool takes_utf8();

// Clears the screen and puts the cursor home (ANSI/VT100).
void clear_screen(std::ostream& out);

// Waits for one keystroke on standard input, which must be a terminal:
// no echo, no line editing, every key counts (Ctrl-C too, which then ends
// only this wait and not the designing program that waits for us). The
// terminal settings are restored on every way out; a terminating signal
// that arrives meanwhile restores them first and then ends the process.
void wait_for_key();

}  // namespace graph::terminal
