// The two options every program of the suite answers before anything else:
// --help (a short usage) and --version (its version). Either one, as the
// first argument, is answered on standard output and ends the program;
// every other command line is left to the program, which goes on exactly
// as if no option handling existed.
//
// Each program hands in its own name, usage text and version: the console
// knows no program.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

namespace console {

struct ProgramInfo {
  std::string_view name;     // the name it is installed under
  std::string_view help;     // the usage shown by --help, ending with a line end
  std::string_view version;  // shown by --version; the suite's version for its programs
};

// The version of the suite, set by the build ("1.1.0").
std::string_view suite_version();

// Answers --help or --version in `arguments` (the program's own name
// excluded) on `out`. Returns the exit status when the option was answered
// (0, or 5 with a line on standard error when `out` could not be
// written), nothing when the program is
// to run as usual.
std::optional<int32_t> answer_standard_option(const ProgramInfo& program,
                                              std::span<const char* const> arguments, std::ostream& out);

// The same for main's own arguments, on standard output:
//   if (const auto status = console::standard_options(program_info(), argc, argv)) return *status;
std::optional<int32_t> standard_options(const ProgramInfo& program, int argc, char** argv);

}  // namespace console
