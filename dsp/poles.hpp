// The poles of a second-order section: its stability, decided exactly, and
// the largest pole modulus.
#pragma once

#include "dsp/biquad.hpp"

namespace dsp {

// Whether every pole of the section lies strictly inside the unit circle,
// decided exactly on its coefficients (a pole exactly on the circle is
// not inside): a0 z^2 + a1 z + a2 has its roots inside exactly when
// |a2| < |a0| and it has the sign of a0 at z = 1 and at z = -1, each sign
// taken from an exact sum.
bool section_stable(const Biquad& section);

// The largest modulus of the roots of a0 x^2 + a1 x + a2 (of a0 x + a1
// when a2 = 0), from quadratic_roots: to a few units in the last place;
// near a double root (a pole pair on the real axis) the roots, not their
// moduli, lose half the digits. NaN for a0 = 0 or a coefficient that is
// not finite.
double largest_pole_modulus(const Biquad& section);

}  // namespace dsp
