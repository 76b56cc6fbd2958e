// Frequency responses evaluated pointwise, accurately about z = +-1.
//
// Near z = 1 (and z = -1) the poles and zeros of a sharp filter crowd,
// and the terms of a polynomial cancel there: Horner's rule at a rounded
// point e^(-j theta) then keeps only the digits the cancellation leaves.
// Here the point is written w = base + d with base the nearer of +1 and
// -1 and d formed without cancellation (w - 1 = -2 sin^2(theta/2) -
// j sin theta, w + 1 = 2 cos^2(theta/2) - j sin theta), and Horner's rule
// runs in compensated arithmetic: each product by d and each sum keeps its
// exact rounding error (two_product, two_sum), summed in a second Horner
// recurrence. The result is as accurate as Horner's rule in twice the
// working precision, then rounded: its error is at most about
// u |p(w)| + 4 n^2 u^2 sum |c_k|, with u = 2^-53, against the exact
// polynomial at base + d (d itself carries a few units of rounding).
#pragma once

#include <complex>
#include <span>

#include "dsp/biquad.hpp"

namespace dsp {

// c[0] + c[1] w + ... + c[n] w^n at w = e^(-j theta), theta in radians.
// The coefficients must lie below 2^900 in magnitude (the products' error
// terms), as any filter's do once scaled.
std::complex<double> polynomial_at(std::span<const double> c, double theta);

// The response h(0) + h(1) z^-1 + ... of an FIR filter at z = e^(j theta).
inline std::complex<double> fir_response(std::span<const double> taps, double theta) {
  return polynomial_at(taps, theta);
}

// The response of a cascade at z = e^(j theta): the product of each
// section's numerator over its denominator, each by polynomial_at. A
// denominator that vanishes gives an infinite or undefined value: callers
// that write the response bound it.
std::complex<double> cascade_response(std::span<const Biquad> sections, double theta);

}  // namespace dsp
