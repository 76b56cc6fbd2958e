// The screens that narvok and dravon share: the title screen and the two
// plot menus shown once per run, before the first design. Each program
// reads and checks the answers its own way.
#pragma once

#include <string_view>

#include "console/console.hpp"

namespace response {

// The title "F I R  F I L T E R  D E S I G N", the program's method line
// (a whole record, its indent included) and the key prompt, then the wait
// for a key.
void show_title_screen(console::Console& console, std::string_view method_record,
                       std::string_view key_prompt);

// "Select the type of Frequency Response Plot" ... up to its prompt, which
// stays on the line.
void show_plot_menu(console::Console& console);
// "Select the type of Magnitude vs. Frequency Plot" ... up to its prompt.
void show_magnitude_menu(console::Console& console);

}  // namespace response
