/*
 * Answers the standard options first, then hands any other arguments to run_command_line; with no
 * arguments it holds the console dialogue under default Options.
 */
#include <iostream>

#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "iirdesign/command_line.hpp"
#include "iirdesign/iirdesign.hpp"
#include "iirdesign/program_info.hpp"

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(iirdesign::program_info(), argc, argv)) return *status;
  if (argc > 1) return iirdesign::run_command_line(argc, argv, std::cout, std::cerr);
  return console::run_program([](console::Console& c) { iirdesign::run_iirdesign(c, {}); });
}
