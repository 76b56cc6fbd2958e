// The two plot menus that narvok and dravon show once per run, before the
// first design. Each program reads and checks the answers its own way.
#pragma once

#include "console/console.hpp"

namespace response {

// "Select the type of Frequency Response Plot" ... up to its prompt, which
// stays on the line.
void show_plot_menu(console::Console& console);
// "Select the type of Magnitude vs. Frequency Plot" ... up to its prompt.
void show_magnitude_menu(console::Console& console);

}  // namespace response
