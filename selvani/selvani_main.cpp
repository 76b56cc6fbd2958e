#include <iostream>

#include "console/command_line.hpp"
#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "iir/command_line.hpp"
#include "selvani/butterworth_prototype.hpp"
#include "selvani/selvani.hpp"

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(console::Program::selvani, argc, argv)) return *status;
  if (argc > 1) {
    return iir::run_iir_command_line(argc, argv, std::cout, std::cerr, console::suite_version(),
                                     selvani::kSelvaniTexts, selvani::kButterworth);
  }
  return console::run_program(selvani::run_selvani);
}
