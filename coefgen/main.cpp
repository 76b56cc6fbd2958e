/*
 * Hands the arguments after the program's name to run, returning its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "coefgen/program.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return coefgen::run(arguments, std::cout, std::cerr);
}
