#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "iir/tormesk.hpp"

int main() {
  console::open_missing_standard_descriptors();
  return console::run_program(iir::run_tormesk);
}
