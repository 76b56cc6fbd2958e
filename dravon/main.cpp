// dravon: multiband linear-phase FIR filters by the Remez exchange.
#include "console/console.hpp"
#include "dravon/dialogue.hpp"
#include "response/plot_stage.hpp"

int main() {
  return console::run_program(
      [](console::Console& console) { dravon::run(console, response::graph_viewer()); });
}
