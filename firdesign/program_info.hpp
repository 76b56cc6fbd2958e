// firdesign's name, usage text and version for --help and --version.
#pragma once

#include "command_line/command_line.hpp"

namespace firdesign {

console::ProgramInfo program_info();

}  // namespace firdesign
