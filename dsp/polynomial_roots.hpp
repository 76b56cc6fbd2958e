// The roots of a polynomial with real coefficients, of any degree.
#pragma once

#include <complex>
#include <span>
#include <vector>

namespace dsp {

// The roots of c[0] x^n + c[1] x^(n-1) + ... + c[n] (leading zeros lower
// the degree, trailing zeros are roots at 0), by the simultaneous
// iteration of Aberth and Ehrlich in double precision, started on the
// circles of the coefficients' Newton polygon; values beyond |x| = 1 are
// evaluated on the reversed polynomial in 1/x, so no power of a root
// overflows. A root stops once its value lies within the running rounding
// bound of Horner's rule (its backward error a few units of rounding), at
// a relative step of 1e-15, or once its steps below 1e-8 stop shrinking.
// Multiple roots converge more slowly and keep about 1/multiplicity of the
// digits: the 40 roots of a linear-phase filter come to 1e-9, a triple root
// to 1e-4, the zeros of a 1,024-tap FIR filter of any kind in under 50 ms.
// (Complex coefficients, up to degree 99: zeros::cpoly.)
std::vector<std::complex<double>> polynomial_roots(std::span<const double> c);

}  // namespace dsp
