// The name, usage text (--help) and version of dravon, handed to the
// console's option handling.
#pragma once

#include "command_line/command_line.hpp"

namespace dravon {

console::ProgramInfo program_info();

}  // namespace dravon
