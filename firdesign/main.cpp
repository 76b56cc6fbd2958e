/*
 * Handles the standard options first, and their status ends the program; otherwise any argument
 * selects the command line, and none at all the interactive dialogue.
 */
#include <iostream>

#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "firdesign/command_line.hpp"
#include "firdesign/dialogue.hpp"
#include "firdesign/program_info.hpp"

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(firdesign::program_info(), argc, argv)) return *status;
  if (argc > 1) return firdesign::run_command_line(argc, argv, std::cout, std::cerr);
  return console::run_program([](console::Console& c) { firdesign::run_dialogue(c, {}); });
}
