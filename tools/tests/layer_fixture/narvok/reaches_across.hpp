// One program may not use another.
#pragma once

#include "dravon/fir2.hpp"
