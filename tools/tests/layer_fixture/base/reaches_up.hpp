// The ground reaching up to the console, for the test of the layer check.
#pragma once

#include "console/console.hpp"
