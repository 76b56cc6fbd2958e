// Starting an outside program by its bare name and waiting for it.
//
// The name carries no directory and no extension. It is looked for first
// in the directory of the running program's own executable (the copy
// installed beside it), then in each absolute directory of PATH in order;
// in each place "<name>.com", then "<name>.exe", then the bare name (the
// executable form of this platform) is tried. Relative and empty PATH
// entries ("bin", ".", "") are passed over: they name folders below the
// current one, which is where the user's data lies, and a program of that
// name planted there must never run in the designer's place. Only a
// regular file that may be executed is started, with the given argument
// vector and the current environment, without a shell, and waited for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace response {

// The candidate paths in the order they are tried. `own_directory` is the
// directory of the running executable ("" when unknown: not searched);
// `path_variable` is the value of PATH, or nullptr when it is not set.
std::vector<std::string> program_candidates(std::string_view name, std::string_view own_directory,
                                            const char* path_variable);

// The directory of the running executable, "" when it cannot be told.
std::string own_directory();

struct ProgramRun {
  bool started = false;
  int signal = 0;    // the signal that ended it; 0 when it exited (or never started)
  std::string path;  // the candidate that started
};

// Runs the first candidate of `name` (searched beside this program and on
// the process's PATH) that exists, may be executed and starts, with argv
// = `arguments`, and waits for it to end. Its exit status is not looked
// at. When no candidate starts nothing is reported. While it runs this
// process ignores the keyboard's interrupt and quit keys, and passes any
// other signal that ends it on to the program (files/exit_signals.hpp).
ProgramRun run_program_and_wait(std::string_view name, const std::vector<std::string>& arguments);

// The same with the candidates given.
ProgramRun run_first_of(const std::vector<std::string>& candidates,
                        const std::vector<std::string>& arguments);

}  // namespace response
