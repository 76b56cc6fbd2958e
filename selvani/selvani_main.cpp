/*
 * Answers the standard options first, then designs from the arguments if there are any, and
 * otherwise starts the interactive dialogue.
 */
#include <iostream>

#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "iir/command_line.hpp"
#include "selvani/butterworth_prototype.hpp"
#include "selvani/program_info.hpp"
#include "selvani/selvani.hpp"

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  // A status returned here ends the program before either design path runs.
  if (const auto status = console::standard_options(selvani::program_info(), argc, argv)) return *status;
  if (argc > 1) {
    return iir::run_iir_command_line(argc, argv, std::cout, std::cerr, selvani::program_info(),
                                     selvani::kSelvaniTexts, selvani::kButterworth);
  }
  return console::run_program(selvani::run_selvani);
}
