// The reference routine of a C header: a plain C99 function that filters a
// block in the target's arithmetic, bit for bit as the simulation, with
// the declaration of its state. It sums in int64_t, so it takes the
// arithmetics whose sums fit 64 bits; it relies on what every common C
// compiler does (right shifts of negative numbers are arithmetic, and a
// conversion to a narrower signed type keeps the low bits).
#pragma once

#include <string>

#include "coefgen/arithmetic.hpp"

namespace coefgen {

// Whether the routine can run the program; else why not.
bool routine_supported(const Program& p, std::string& why);

// The number of 64-bit state words the routine keeps.
std::size_t routine_state_size(const Program& p);

// The C text: NAME_state_t, NAME_reset and NAME_filter, with `prefix` the
// upper-case name for the macros.
std::string routine_text(const Program& p, const std::string& name, const std::string& prefix);

}  // namespace coefgen
