// narvok's command line: one design from its options, made by the very
// dialogue a user would answer (run out of sight on answers built from
// the options), so that it writes the same files to the last byte.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "command_line/command_line.hpp"

namespace narvok {

// argv[0] is the program. Returns the exit status: 0 designed, 1 no
// design (the reason on `err`), 2 a usage error (nothing written), 4 a
// warning under --strict, 5 a file or `out` not written.
int32_t run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                         const console::ProgramInfo& program);

}  // namespace narvok
