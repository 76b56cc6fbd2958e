#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "selvani/selvani.hpp"

int main() {
  console::open_missing_standard_descriptors();
  return console::run_program(selvani::run_selvani);
}
