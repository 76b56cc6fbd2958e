#include "command_line/command_line.hpp"

#include <iostream>
#include <ostream>

// The build passes the project version; a build without it is a mistake.
#ifndef FDS_VERSION
#error "FDS_VERSION must be set by the build from the project version"
#endif

namespace console {

std::string_view suite_version() { return FDS_VERSION; }

std::optional<int32_t> answer_standard_option(const ProgramInfo& program,
                                              std::span<const char* const> arguments, std::ostream& out) {
  if (arguments.empty() || arguments.front() == nullptr) return std::nullopt;
  const std::string_view option = arguments.front();
  if (option == "--help") {
    out << program.help;
  } else if (option == "--version") {
    out << program.name << " (digital filter design suite) " << program.version << '\n';
  } else {
    return std::nullopt;
  }
  out.flush();
  // A usage that did not reach its reader (a full disk, a closed output) is
  // standard output that cannot be written, said where it can be read.
  if (out) return 0;
  std::cerr << program.name << ": " << option << ": standard output cannot be written\n";
  std::cerr.flush();
  return 5;
}

std::optional<int32_t> standard_options(const ProgramInfo& program, int argc, char** argv) {
  if (argc < 2 || argv == nullptr) return std::nullopt;
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
  return answer_standard_option(program, arguments, std::cout);
}

}  // namespace console
