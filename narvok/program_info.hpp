// The name, usage text (--help) and version of narvok, handed to the
// console's option handling.
#pragma once

#include "command_line/command_line.hpp"

namespace narvok {

console::ProgramInfo program_info();

}  // namespace narvok
