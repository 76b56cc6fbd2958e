#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "selvani/program_info.hpp"
#include "selvani/selvani.hpp"

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(selvani::program_info(), argc, argv)) return *status;
  return console::run_program(selvani::run_selvani);
}
