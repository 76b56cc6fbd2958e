// An include that reaches up a layer, for the test of the layer check.
#pragma once

#include "narvok/windows.hpp"
