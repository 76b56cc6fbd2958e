// coefgen FILE [options]: a designed filter (filter.sos, filter.dat) into
// the code and number formats of its target, the quantized filter checked.
//
// The code goes to standard output or to --output OUT, the report (the
// quantization, the scaling, the check and its warnings) to standard
// error. Exit status: 0 done; 1 a bad input file; 2 a usage error (the
// message names the option); 4 a warning under --strict; 5 a file, or
// standard output, that could not be written.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "base/status.hpp"
#include "command_line/command_line.hpp"

namespace coefgen {

// The smallest and largest word lengths --min-bits tries.
inline constexpr int32_t kMinBitsFrom = 4;
inline constexpr int32_t kMinBitsTo = 32;

// Its name, --help text and version.
console::ProgramInfo program_info();

// Runs coefgen on its arguments (the program's name excluded); `out`
// stands for standard output, `err` for standard error.
int32_t run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace coefgen
