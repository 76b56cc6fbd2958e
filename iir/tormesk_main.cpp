/*
 * Answers a standard option, designs from the arguments or, without arguments, runs the dialogue.
 */
#include <iostream>

#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "iir/chebyshev_prototype.hpp"
#include "iir/command_line.hpp"
#include "iir/tormesk.hpp"
#include "iir/tormesk_info.hpp"

int main(int argc, char** argv) {
  // Comes first, so that no file opened later can take the number of a missing standard stream.
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(iir::tormesk_info(), argc, argv)) return *status;
  if (argc > 1) {
    return iir::run_iir_command_line(argc, argv, std::cout, std::cerr, iir::tormesk_info(),
                                     iir::kTormeskTexts, iir::kChebyshev);
  }
  return console::run_program(iir::run_tormesk);
}
