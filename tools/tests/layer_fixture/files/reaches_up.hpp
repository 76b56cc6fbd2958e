// The files reaching up to the command lines, for the test of the layer check.
#pragma once

#include "command_line/command_options.hpp"
