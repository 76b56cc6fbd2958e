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

// filter.sos takes the double-precision chain's Chebyshev I prototype.
inline constexpr PrototypeKind kChebyshev{chebyshev_order_ratio, chebyshev_prototype,
                                          exact::Prototype::chebyshev1};

}  // namespace iir
