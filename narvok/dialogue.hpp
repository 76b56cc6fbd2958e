// The narvok main dialogue: the opening screen, the plot and log choices
// made once per run, and the loop of designs.
#pragma once

#include "console/console.hpp"
#include "response/plot_stage.hpp"

namespace narvok {

// Runs the whole dialogue; ends by a stop ("The Design is Completed").
void run(console::Console& console, const response::ViewerStart& viewer);

}  // namespace narvok
