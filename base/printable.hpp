// Text from outside the program (a file's header, a file name, an option's
// value) made safe for a terminal.
#pragma once

#include <string>
#include <string_view>

namespace console {

// Every byte that is not part of a printable character (control
// characters such as ESC and BEL, C1 controls, bytes that are not UTF-8)
// as \xNN, so that nothing read from a file or a name can retitle, clear
// or reprogram the terminal.
std::string printable(std::string_view s);

}  // namespace console
