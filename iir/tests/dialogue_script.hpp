// The piped answers of one IIR run with one design: Enter at the opening
// pause, the design's answers, 0 at the next menu to quit; one per line.
#pragma once

#include <string>

namespace iir::testing {

template <class Answers>
std::string one_design_script(const Answers& design) {
  std::string script = "\n";
  for (const std::string& answer : design) script += answer + "\n";
  return script + "0\n";
}

}  // namespace iir::testing
