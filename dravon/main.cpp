// dravon: multiband linear-phase FIR filters by the Remez exchange.
#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "dravon/dialogue.hpp"
#include "response/plot_stage.hpp"

int main() {
  console::open_missing_standard_descriptors();
  return console::run_program(
      [](console::Console& console) { dravon::run(console, response::graph_viewer()); });
}
