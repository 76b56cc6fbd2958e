#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "iir/tormesk.hpp"
#include "iir/tormesk_info.hpp"

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(iir::tormesk_info(), argc, argv)) return *status;
  return console::run_program(iir::run_tormesk);
}
