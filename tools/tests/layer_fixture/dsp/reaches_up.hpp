// The numeric core reaches up to the IIR machinery.
#pragma once
#include "iir/design.hpp"
