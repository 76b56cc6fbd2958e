// Frequency responses evaluated pointwise, accurately about z = +-1.
//
// Near z = 1 (and z = -1) the poles and zeros of a sharp filter crowd,
// and the terms of a polynomial cancel there: Horner's rule at a rounded
// point e^(-j theta) then keeps only the digits the cancellation leaves.
// Here the point is written w = base + d with base the nearer of +1 and
// -1 and d formed without cancellation (w - 1 = -2 sin^2(theta/2) -
// j sin theta, w + 1 = 2 cos^2(theta/2) - j sin theta). A section's
// polynomial (degree 2 at most) is expanded about base, p(w) = p(base) +
// p'(base) d + c2 d^2, with p(base) summed without error: each term, and
// so the value, has a few units of rounding of its own, however close the
// roots crowd to base. A longer polynomial (an FIR filter) within
// |d| <= 1/2 of +-1 runs Horner's rule in compensated arithmetic (further
// out, plain Horner's rule on base + d, error about 2 n u sum |c_k|): each product by d and each sum keeps
// its exact rounding error (two_product, two_sum), summed in a second Horner recurrence; the result is as
// accurate as Horner's rule in twice the working precision, then rounded: its error is at most about u |p(w)|
// + 4 n^2 u^2 sum |c_k|, with u = 2^-53. Both are against the exact polynomial at base + d (d itself carries
// a few units of rounding).
#pragma once

#include <complex>
#include <span>

#include "dsp/biquad.hpp"

namespace dsp {

// The point w = e^(-j theta) as base + d (base = +-1, the nearer), with d
// formed once for all the polynomials evaluated there, and split for the
// exact products.
struct UnitPoint {
  double base = 1.0;
  double dr = 0.0, di = 0.0;        // d
  double dr_hi = 0.0, dr_lo = 0.0;  // split(dr)
  double di_hi = 0.0, di_lo = 0.0;  // split(di)
  double d2r = 0.0, d2i = 0.0;      // d^2
};
UnitPoint unit_point(double theta);

// c[0] + c[1] w + ... + c[n] w^n at w = e^(-j theta), theta in radians.
// The coefficients must lie below 2^900 in magnitude (the products' error
// terms), as any filter's do once scaled.
std::complex<double> polynomial_at(std::span<const double> c, const UnitPoint& w);
inline std::complex<double> polynomial_at(std::span<const double> c, double theta) {
  return polynomial_at(c, unit_point(theta));
}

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
