// The name, usage text (--help) and version of tormesk, handed to the
// console's option handling.
#pragma once

#include "console/command_line.hpp"

namespace iir {

console::ProgramInfo tormesk_info();

}  // namespace iir
