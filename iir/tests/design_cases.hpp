// Specifications of every filter type with odd and even prototype orders,
// shared by the structural and the response tests.
#pragma once

#include "cascade.hpp"

namespace iir::testing {

// Pairs a specification with the order its design must reach. That number is written by hand, not
// computed, so a change in the order estimate shows up as a failure.
struct TypedCase {
  Case c;
  int32_t chebyshev_order;
};

// lowpass_spec also serves highpass, with the passband edge above the stopband edge; band_spec
// takes the stopband edges first. In the last case the edge at FS/2 prewarps to infinity, the
// order ratio falls to 0 and the order is 1.
inline const TypedCase kChebyshevCases[] = {
    {{"lowpass odd", FilterType::kLowpass, lowpass_spec(1000, 2000, 10000, 40, 1)}, 5},
    {{"lowpass even", FilterType::kLowpass, lowpass_spec(1000, 2000, 10000, 30, 1)}, 4},
    {{"highpass odd", FilterType::kHighpass, lowpass_spec(2000, 1000, 10000, 40, 1)}, 5},
    {{"highpass even", FilterType::kHighpass, lowpass_spec(2000, 1000, 10000, 30, 0.5f)}, 4},
    {{"bandpass odd", FilterType::kBandpass, band_spec(1000, 3000, 1500, 2000, 10000, 40, 1)}, 3},
    {{"bandpass even", FilterType::kBandpass, band_spec(1000, 3000, 1500, 2000, 10000, 50, 0.5f)}, 4},
    {{"bandstop odd", FilterType::kBandstop, band_spec(1500, 2000, 1000, 3000, 10000, 25, 1)}, 3},
    {{"bandstop even", FilterType::kBandstop, band_spec(1500, 2000, 1000, 3000, 10000, 40, 0.5f)}, 4},
    {{"bandstop order 10", FilterType::kBandstop, band_spec(1690, 1910, 1600, 2000, 10000, 70, 0.1f)}, 10},
    {{"lowpass stopband at FS/2", FilterType::kLowpass, lowpass_spec(1000, 5000, 10000, 40, 1)}, 1},
};

}  // namespace iir::testing
