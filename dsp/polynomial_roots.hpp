// The roots of a polynomial with real coefficients, of any degree.
#pragma once

#include <complex>
#include <span>
#include <vector>

namespace dsp {

// The roots of c[0] x^n + c[1] x^(n-1) + ... + c[n] (leading zeros lower
// the degree, trailing zeros are roots at 0), by the simultaneous
// iteration of Aberth and Ehrlich in double precision; values beyond
// |x| = 1 are evaluated on the reversed polynomial in 1/x, so no power of a
// root overflows. Multiple roots converge more slowly and keep about
// 1/multiplicity of the digits. Each root stops at a relative step of
// 1e-15, or once its steps below 1e-8 stop shrinking (clustered roots
// wander at their conditioning's level): the 40 roots of a linear-phase
// filter come to 1e-9, a triple root to 1e-4, the zeros of a 1,000-tap
// FIR filter in tens of milliseconds. (Complex coefficients, up to degree 99:
// zeros::cpoly.)
std::vector<std::complex<double>> polynomial_roots(std::span<const double> c);

}  // namespace dsp
