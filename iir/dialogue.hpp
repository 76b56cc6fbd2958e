// The dialogue shared by the two IIR programs: banner, log, menu, the
// specification entry with its validity rules, the summary in the log, and
// the design with its report. A program supplies its prototype and the few
// texts in which it differs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "iir/design_export.hpp"
#include "iir/prototype.hpp"
#include "iir/sos_file.hpp"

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

// What a run may change beyond its answers: the name of the sections file
// (and the name it is told by, when it is written under another: a file
// staged by --strict), whether the log is kept at all, and who is told of
// each finished design (a command line, for its report).
struct DialogueSettings {
  std::string sos_file = std::string(kSosFileName);
  std::string sos_name;  // empty: sos_file
  bool keep_log = true;
  std::function<void(const ExportedDesign&)> on_design;
};

// The band-type menu of every IIR program: a cleared screen, the four
// types and quit, and the prompt.
void show_filter_type_menu(console::Console& console);

// Runs the whole program: returns when the user quits at the menu (the log
// closed); a stop or a fatal input error unwinds through the console.
void run_iir_dialogue(console::Console& console, const ProgramTexts& texts, const PrototypeKind& prototype,
                      const DialogueSettings& settings = {});

// The line shown and logged when a design cannot be reported.
std::string refusal_text(const DesignOutcome& outcome);

}  // namespace iir
