// One program may not use another.
#pragma once

#include "iir/design.hpp"
