// narvok: linear-phase FIR filters by the window method.
#include "console/command_line.hpp"
#include "console/console.hpp"
#include "narvok/dialogue.hpp"
#include "response/plot_stage.hpp"

int main(int argc, char** argv) {
  if (const auto status = console::standard_options(console::Program::narvok, argc, argv)) return *status;
  return console::run_program(
      [](console::Console& console) { narvok::run(console, response::graph_viewer()); });
}
