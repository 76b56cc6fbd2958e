// The vector sets reaching across to the number text, for the test of the
// layer check.
#pragma once

#include "base/format.hpp"
