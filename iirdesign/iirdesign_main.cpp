#include "console/console.hpp"
#include "console/standard_descriptors.hpp"
#include "iirdesign/iirdesign.hpp"

int main() {
  console::open_missing_standard_descriptors();
  const iirdesign::Options options;
  return console::run_program([&](console::Console& c) { iirdesign::run_iirdesign(c, options); });
}
