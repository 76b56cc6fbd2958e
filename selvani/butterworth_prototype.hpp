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

// filter.sos takes the double-precision chain's Butterworth prototype.
inline constexpr iir::PrototypeKind kButterworth{butterworth_order_ratio, butterworth_prototype,
                                                 iir::exact::Prototype::butterworth};

}  // namespace selvani
