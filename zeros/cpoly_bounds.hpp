// Scalar bounds used by the complex zero finder: the coefficient scale
// factor, the Cauchy lower bound of the zeros' moduli and the rounding error
// bound of a Horner evaluation.
#pragma once

#include <span>

#include "zeros/cpoly_arith.hpp"

namespace zeros::detail {

// Power of the base by which all coefficients are multiplied so that their
// moduli (highest power first) avoid overflow and underflow during the
// iteration; exactly 1 when no scaling is needed.
double scale_factor(std::span<const double> moduli, const ArithConstants& c);

// Lower bound of the moduli of the zeros: the positive zero of the Cauchy
// polynomial m_1 x^n + ... + m_n x - m_{n+1} built from the coefficient
// moduli (highest power first, at least two of them, the last non-zero),
// found to about two decimal places.
double cauchy_lower_bound(std::span<const double> moduli);

// Bound on the rounding error of the Horner evaluation P(s) whose partial
// sums are (qr, qi); ms = |s|, mp = |P(s)|.
double horner_error_bound(std::span<const double> qr, std::span<const double> qi, double ms, double mp,
                          double are, double mre);

}  // namespace zeros::detail
