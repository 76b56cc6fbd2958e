/*
 * Opens missing standard descriptors before anything else, then lets coefgen::run turn the
 * arguments into the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "coefgen/program.hpp"
#include "console/standard_descriptors.hpp"

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return coefgen::run(arguments, std::cout, std::cerr);
}
