#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "iirdesign/iirdesign.hpp"
#include "iirdesign/program_info.hpp"

int main(int argc, char** argv) {
  console::open_missing_standard_descriptors();
  if (const auto status = console::standard_options(iirdesign::program_info(), argc, argv)) return *status;
  const iirdesign::Options options;
  return console::run_program([&](console::Console& c) { iirdesign::run_iirdesign(c, options); });
}
