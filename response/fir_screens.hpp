// The screens that narvok and dravon share: the title screen, the log
// question and the two plot menus shown once per run, before the first
// design. Each program reads and checks the menu answers its own way.
#pragma once

#include <string_view>

#include "console/console.hpp"
#include "files/record_file.hpp"

namespace response {

// The title "F I R  F I L T E R  D E S I G N", the program's method line
// (a whole record, its indent included) and the key prompt, then the wait
// for a key.
void show_title_screen(console::Console& console, std::string_view method_record,
                       std::string_view key_prompt);

// The log question (`question`, then the 1-or-0 prompt). On 1, an earlier
// STEM.LOG is kept as a backup and `log` is created as STEM.LOG; a log
// that cannot be created is reported and the run goes on without it.
void ask_log(console::Console& console, console::RecordFile& log, std::string_view question,
             std::string_view stem);

// "Select the type of Frequency Response Plot" ... up to its prompt, which
// stays on the line.
void show_plot_menu(console::Console& console);
// "Select the type of Magnitude vs. Frequency Plot" ... up to its prompt.
void show_magnitude_menu(console::Console& console);

}  // namespace response
