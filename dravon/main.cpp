// dravon: multiband linear-phase FIR filters by the Remez exchange.
#include <iostream>

#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "dravon/command_line.hpp"
#include "dravon/dialogue.hpp"
#include "dravon/program_info.hpp"
#include "response/plot_stage.hpp"

int main(int argc, char** argv) {
  // Comes before anything else is opened: a file opened while descriptor 0, 1 or 2 is closed would
  // take that number and mix with console traffic.
  console::open_missing_standard_descriptors();
  // An empty status lets the run go on; status 0 still returns here, since the test is for
  // presence.
  if (const auto status = console::standard_options(dravon::program_info(), argc, argv)) return *status;
  if (argc > 1) return dravon::run_command_line(argc, argv, std::cout, std::cerr, dravon::program_info());
  return console::run_program(
      [](console::Console& console) { dravon::run(console, response::graph_viewer()); });
}
