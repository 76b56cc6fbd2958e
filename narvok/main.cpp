// narvok: linear-phase FIR filters by the window method.
#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "narvok/dialogue.hpp"
#include "response/plot_stage.hpp"

int main() {
  console::open_missing_standard_descriptors();
  return console::run_program(
      [](console::Console& console) { narvok::run(console, response::graph_viewer()); });
}
