// The two options every program of the suite answers before anything else:
// --help (a short usage) and --version (the suite's version). Either one,
// as the first argument, is answered on standard output and ends the
// program; every other command line is left to the program, which goes on
// exactly as if no option handling existed.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

namespace console {

// The five programs, each with its own usage text.
enum class Program { narvok, dravon, tormesk, selvani, graph };

// The name the program is installed under ("narvok", ..., "GRAPH").
std::string_view program_name(Program program);
// The usage shown by --help, ending with a line end.
std::string_view program_help(Program program);
// The version of the suite, set by the build ("1.1.0").
std::string_view suite_version();

// Answers --help or --version in `arguments` (the program's own name
// excluded) on `out`. Returns the exit status when the option was answered
// (0, or 1 when `out` could not be written), nothing when the program is
// to run as usual.
std::optional<int32_t> answer_standard_option(Program program, std::span<const char* const> arguments,
                                              std::ostream& out);

// The same for main's own arguments, on standard output:
//   if (const auto status = console::standard_options(console::Program::narvok, argc, argv))
//     return *status;
std::optional<int32_t> standard_options(Program program, int argc, char** argv);

}  // namespace console
