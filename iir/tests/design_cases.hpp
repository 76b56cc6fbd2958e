// Specifications of every filter type with odd and even prototype orders,
// shared by the structural and the response tests.
#pragma once

#include "cascade.hpp"

namespace iir::testing {

// A specification with the prototype order a Chebyshev design of it needs; a band filter's digital
// order is twice that number.
struct TypedCase {
  Case c;
  int32_t chebyshev_order;
};

// lowpass_spec takes the passband edge before the stopband edge, while band_spec takes both
// stopband edges first. Lowering AS from 40 to 30 dB brings the lowpass order ratio from 4.14 to
// 3.34, so the order drops from 5 to 4. A stopband edge at FS/2 prewarps to infinity, which leaves
// order 1.
inline const TypedCase kChebyshevCases[] = {
    {{"lowpass odd", dsp::BandType::lowpass, lowpass_spec(1000, 2000, 10000, 40, 1)}, 5},
    {{"lowpass even", dsp::BandType::lowpass, lowpass_spec(1000, 2000, 10000, 30, 1)}, 4},
    {{"highpass odd", dsp::BandType::highpass, lowpass_spec(2000, 1000, 10000, 40, 1)}, 5},
    {{"highpass even", dsp::BandType::highpass, lowpass_spec(2000, 1000, 10000, 30, 0.5f)}, 4},
    {{"bandpass odd", dsp::BandType::bandpass, band_spec(1000, 3000, 1500, 2000, 10000, 40, 1)}, 3},
    {{"bandpass even", dsp::BandType::bandpass, band_spec(1000, 3000, 1500, 2000, 10000, 50, 0.5f)}, 4},
    {{"bandstop odd", dsp::BandType::bandstop, band_spec(1500, 2000, 1000, 3000, 10000, 25, 1)}, 3},
    {{"bandstop even", dsp::BandType::bandstop, band_spec(1500, 2000, 1000, 3000, 10000, 40, 0.5f)}, 4},
    {{"bandstop order 10", dsp::BandType::bandstop, band_spec(1690, 1910, 1600, 2000, 10000, 70, 0.1f)}, 10},
    {{"lowpass stopband at FS/2", dsp::BandType::lowpass, lowpass_spec(1000, 5000, 10000, 40, 1)}, 1},
};

}  // namespace iir::testing
