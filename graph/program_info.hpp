// The name, usage text (--help) and version of GRAPH, handed to the
// console's option handling.
#pragma once

#include "command_line/command_line.hpp"

namespace graph {

console::ProgramInfo program_info();

}  // namespace graph
