// firdesign's command line: one design from options, straight through the
// pure design entry (design.hpp) and the same writers as the dialogue.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace firdesign {

// argv[0] is the program. Returns the exit status: 0 designed, 1 no design
// (the reason on `err`), 2 a usage error (nothing written), 4 a warning
// under --strict, 5 a file or `out` not written.
int32_t run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace firdesign
