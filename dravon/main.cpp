// dravon: multiband linear-phase FIR filters by the Remez exchange.
#include "console/command_line.hpp"
#include "console/console.hpp"
#include "dravon/dialogue.hpp"
#include "response/plot_stage.hpp"

int main(int argc, char** argv) {
  if (const auto status = console::standard_options(console::Program::dravon, argc, argv)) return *status;
  return console::run_program(
      [](console::Console& console) { dravon::run(console, response::graph_viewer()); });
}
