// The dialogue shared by the two IIR programs: banner, log, menu, the
// specification entry with its validity rules, the summary in the log, and
// the design with its report. A program supplies its prototype and the few
// texts in which it differs.
#pragma once

#include <string_view>

#include "console/console.hpp"
#include "iir/prototype.hpp"

namespace iir {

struct ProgramTexts {
  std::string_view approximation;    // second banner line, e.g. "          (Chebyshev Approximation)"
  std::string_view log_name;         // "tormesk.log"
  std::string_view log_title;        // first log record
  std::string_view log_rule;         // second log record
  std::string_view passband_prompt;  // "Enter Passband Attenuation in dB..."
  std::string_view passband_error;   // "You have entered invalid passband attn."
  std::string_view program;          // "tormesk", named in filter.sos
};

// Runs the whole program: returns when the user quits at the menu (the log
// closed); a stop or a fatal input error unwinds through the console.
void run_iir_dialogue(console::Console& console, const ProgramTexts& texts, const PrototypeKind& prototype);

}  // namespace iir
