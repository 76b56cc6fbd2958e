// The seven windows of the window method in double precision, each of any
// length N >= 1, symmetric, w(n) = w(N-1-n).
#pragma once

#include <cstdint>
#include <vector>

#include "firdesign/request.hpp"

namespace firdesign {

// Kaiser's beta for a stopband attenuation in dB:
// 0.1102 (A - 8.7) above 50 dB, 0.5842 (A - 21)^0.4 + 0.07886 (A - 21)
// from 21 to 50 dB, 0 below.
double kaiser_beta(double attenuation_db);

// `parameter`: alpha of the generalized Hamming window, the attenuation in
// dB of Kaiser's (through kaiser_beta) and of Dolph-Chebyshev's (its
// sidelobes' level); the others take none.
std::vector<double> window(WindowType type, int32_t length, double parameter);

}  // namespace firdesign
