#include "console/command_line.hpp"
#include "console/console.hpp"
#include "iir/tormesk.hpp"

int main(int argc, char** argv) {
  if (const auto status = console::standard_options(console::Program::tormesk, argc, argv)) return *status;
  return console::run_program(iir::run_tormesk);
}
