// The terminal side of GRAPH: detection, size, screen clearing, the
// attribute reset and the single key wait. Everything here touches the
// process's own standard streams.
#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>

#include "graph/text_plot.hpp"

namespace graph::terminal {

bool is_terminal(int fd);

// True when the locale settings (LC_ALL, else LC_CTYPE, else LANG) name
// UTF-8, so box drawing and braille cells can be shown.
bool takes_utf8();

// The size of the terminal on `fd` (TIOCGWINSZ), nothing when it does not
// tell one.
std::optional<ScreenSize> size_of(int fd);

// Clears the screen and puts the cursor home (ANSI/VT100).
void clear_screen(std::ostream& out);

// Sets the display attributes back to the terminal's defaults (ESC [ 0 m),
// so the shell's prompt after GRAPH keeps its colours. Written straight to
// standard output: also usable on the way out by a signal.
void reset_attributes();

// Waits for one keystroke on standard input, which must be a terminal:
// no echo, no line editing, and every key just ends the wait, except the
// interrupt key (Ctrl-C): that ends GRAPH by SIGINT, as it ends every
// other program, so the designer that waits for GRAPH can end too. The
// terminal settings are restored on every way out, and on a terminal the
// attributes are reset before a signal ends the process. The suspend key
// (Ctrl-Z) gives the terminal back and stops the job; when it goes on,
// the wait goes on with `screen` (the plot, as drawn) and `prompt` shown
// again.
void wait_for_key(std::string_view prompt = {}, std::string_view screen = {});

}  // namespace graph::terminal
