#include <iostream>

#include "console/command_line.hpp"
#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "iir/chebyshev_prototype.hpp"
#include "iir/command_line.hpp"
#include "iir/tormesk.hpp"

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(console::Program::tormesk, argc, argv)) return *status;
  if (argc > 1) {
    return iir::run_iir_command_line(argc, argv, std::cout, std::cerr, console::suite_version(),
                                     iir::kTormeskTexts, iir::kChebyshev);
  }
  return console::run_program(iir::run_tormesk);
}
