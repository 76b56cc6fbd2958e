#include "console/command_line.hpp"
#include "console/console.hpp"
#include "selvani/selvani.hpp"

int main(int argc, char** argv) {
  if (const auto status = console::standard_options(console::Program::selvani, argc, argv)) return *status;
  return console::run_program(selvani::run_selvani);
}
