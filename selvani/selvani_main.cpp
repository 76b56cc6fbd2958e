#include "console/command_line.hpp"
#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "selvani/selvani.hpp"

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(console::Program::selvani, argc, argv)) return *status;
  return console::run_program(selvani::run_selvani);
}
