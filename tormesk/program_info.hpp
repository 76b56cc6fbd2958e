// The name, usage text (--help) and version of tormesk, handed to the
// console's option handling.
#pragma once

#include "command_line/command_line.hpp"

namespace tormesk {

console::ProgramInfo program_info();

}  // namespace tormesk
