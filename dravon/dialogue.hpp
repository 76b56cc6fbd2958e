// The dravon main dialogue: the opening screen, the plot and log choices
// made once per run, and the loop of multiband designs.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.hpp"
#include "response/plot_stage.hpp"

namespace dravon {

// Runs the whole dialogue; ends by a stop ("The Design is Completed").
void run(console::Console& console, const response::ViewerStart& viewer);

// The console record of an exchange whose deviation stopped growing at
// pass `passes`: the design stands but should be checked.
std::string failure_report_record(int32_t passes);

}  // namespace dravon
