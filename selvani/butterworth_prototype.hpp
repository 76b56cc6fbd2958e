// Butterworth (maximally flat) analogue lowpass prototype: poles on the
// unit circle, passband edge OMEGAC placed so that the attenuation there is
// the entered ripple AP.
#pragma once

#include <cstdint>

#include "iir/prototype.hpp"

namespace selvani {

// XN = ln(D2) / (2 ln(SEL)).
float butterworth_order_ratio(const iir::DesignTargets& targets);

// OMEGAC = (10^(0.1 AP) - 1)^(1/(2 XN)); rows: s + 1 first for odd n, then
// s^2 + 2 cos(theta) s + 1 from the most to the least damped pair.
iir::Prototype butterworth_prototype(int32_t n, float ap, const iir::DesignTargets& targets);

// The same in closed form and double precision: poles on the unit circle,
// OMEGAC = (10^(ap/10) - 1)^(1/(2n)), |H(0)| = 1.
iir::ExactPrototype butterworth_exact(int32_t n, double ap);

inline constexpr iir::PrototypeKind kButterworth{butterworth_order_ratio, butterworth_prototype,
                                                 butterworth_exact};

}  // namespace selvani
