// Chebyshev (equiripple passband) analogue lowpass prototype with its
// passband edge at 1 rad/s and ripple AP.
#pragma once

#include <cstdint>

#include "iir/prototype.hpp"

namespace iir {

// XN = acosh(sqrt(D2)) / acosh(SEL), acosh(x) = ln(x + sqrt(x*x - 1)).
float chebyshev_order_ratio(const DesignTargets& targets);

// Poles on the ellipse (SH sin psi, CH cos psi); rows: the real pole first
// for odd n, then the pairs from the most to the least damped.
Prototype chebyshev_prototype(int32_t n, float ap, const DesignTargets& targets);

// The same in closed form and double precision: poles on the ellipse of
// half-axes sinh(mu), cosh(mu), mu = asinh(1/eps)/n, eps^2 = 10^(ap/10) - 1;
// an even order has |H(0)| = 1/sqrt(1 + eps^2) at the bottom of a ripple.
ExactPrototype chebyshev_exact(int32_t n, double ap);

inline constexpr PrototypeKind kChebyshev{chebyshev_order_ratio, chebyshev_prototype, chebyshev_exact};

}  // namespace iir
