// Starting an outside program by its bare name and waiting for it.
//
// The name carries no directory and no extension. It is looked for in the
// current directory first, then in each directory of PATH in order; in
// each place "<name>.com", then "<name>.exe", then the bare name (the
// executable form of this platform) is tried. The first candidate that
// starts is run with the given argument vector and the current
// environment, without a shell, and waited for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace response {

// The candidate paths in the order they are tried. `path_variable` is the
// value of PATH, or nullptr when it is not set. An empty PATH entry stands
// for the current directory, as it does for the shell.
std::vector<std::string> program_candidates(std::string_view name, const char* path_variable);

// Runs the first candidate of `name` (searched with the process's PATH)
// that can be started, with argv = `arguments`, and waits for it to end.
// Its exit status is not looked at. Returns false when no candidate could
// be started; nothing is reported.
bool run_program_and_wait(std::string_view name, const std::vector<std::string>& arguments);

}  // namespace response
