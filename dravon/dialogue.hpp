// The dravon main dialogue: the opening screen, the plot and log choices
// made once per run, and the loop of multiband designs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "console/console.hpp"
#include "dravon/design_check.hpp"
#include "dravon/design_entry.hpp"
#include "dravon/fir2.hpp"
#include "filter_file/writer.hpp"
#include "response/plot_stage.hpp"

namespace dravon {

// One finished design as the dialogue made and checked it.
struct FinishedDesign {
  const DesignInput& input;
  const DesignResult& result;
  std::span<const float> coefficients;
  const DesignCheck& check;
};

// What a run may change beyond its answers: the name of the coefficient
// file, and who is told of each finished design (a command line, for its
// report).
struct RunSettings {
  std::string coefficient_file = std::string(filter_file::kCoefficientFileName);
  std::function<void(const FinishedDesign&)> on_design;
  // A design already made for the answers (see PreparedDesign).
  std::optional<PreparedDesign> prepared;
};

// Runs the whole dialogue; ends by a stop ("The Design is Completed").
void run(console::Console& console, const response::ViewerStart& viewer);
void run(console::Console& console, const response::ViewerStart& viewer, const RunSettings& settings);

// The console record of an exchange whose deviation stopped growing at
// pass `passes`: the design stands but should be checked.
std::string failure_report_record(int32_t passes);

}  // namespace dravon
