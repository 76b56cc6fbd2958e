// The narvok main dialogue: the opening screen, the plot and log choices
// made once per run, and the loop of designs.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "console/console.hpp"
#include "filter_file/writer.hpp"
#include "narvok/window_design.hpp"
#include "response/plot_stage.hpp"

namespace narvok {

// What a run may change beyond its answers: the name of the coefficient
// file, the bands its achieved response is measured over, and who is told
// of each finished design (a command line, for its report).
struct RunSettings {
  std::string coefficient_file = std::string(filter_file::kCoefficientFileName);
  MeasureBands measure;
  std::function<void(const WindowDesign& design)> on_design;
};

// Runs the whole dialogue; ends by a stop ("The Design is Completed").
void run(console::Console& console, const response::ViewerStart& viewer);
void run(console::Console& console, const response::ViewerStart& viewer, const RunSettings& settings);

}  // namespace narvok
