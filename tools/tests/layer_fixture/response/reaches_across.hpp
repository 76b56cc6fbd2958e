// response sits beside zeros, not above it.
#pragma once

#include "zeros/cpoly.hpp"
