/*
 * Chooses between two front ends of the same Chebyshev design: arguments left after the standard
 * options go to the command line, and a bare start runs the dialogue.
 */
#include <iostream>

#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "iir/chebyshev_prototype.hpp"
#include "iir/command_line.hpp"
#include "tormesk/program_info.hpp"
#include "tormesk/tormesk.hpp"

int main(int argc, char** argv) {
  // Must come first: otherwise a file opened later could be given the number of a missing standard
  // stream.
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(tormesk::program_info(), argc, argv)) return *status;
  if (argc > 1) {
    return iir::run_iir_command_line(argc, argv, std::cout, std::cerr, tormesk::program_info(),
                                     tormesk::kTormeskTexts, iir::kChebyshev);
  }
  return console::run_program(tormesk::run_tormesk);
}
