// The name, usage text (--help) and version of selvani, handed to the
// console's option handling.
#pragma once

#include "command_line/command_line.hpp"

namespace selvani {

console::ProgramInfo program_info();

}  // namespace selvani
