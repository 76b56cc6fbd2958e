// narvok: linear-phase FIR filters by the window method.
#include <iostream>

#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "narvok/command_line.hpp"
#include "narvok/dialogue.hpp"
#include "narvok/program_info.hpp"
#include "response/plot_stage.hpp"

int main(int argc, char** argv) {
  // Must come first: a file opened while a standard descriptor is closed could take its number and
  // receive the console's output.
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(narvok::program_info(), argc, argv)) return *status;
  // Any argument left selects the command line; the dialogue takes none.
  if (argc > 1) return narvok::run_command_line(argc, argv, std::cout, std::cerr, narvok::program_info());
  return console::run_program(
      [](console::Console& console) { narvok::run(console, response::graph_viewer()); });
}
