// iirdesign's command line: the options of the IIR programs (--type, --ws,
// --wp, --fs, --as, --ap, --unit, --output, --log, --json, --strict) with
// --prototype and --order. With --type it designs at once, by the very
// dialogue a user would answer (run out of sight), so that it writes the
// same files; without it, --prototype, --order and --unit set up the
// dialogue, which then runs as usual.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace iirdesign {

// The whole command line; argv[0] is the program. Returns the exit status:
// 0 designed, 1 no design (the reason on `err`), 2 a usage error (nothing
// written), 4 a check that fails under --strict, 5 a file or `out` not
// written; in dialogue mode the dialogue's own status.
int32_t run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace iirdesign
