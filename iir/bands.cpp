/*
 * Splits 0 to fs/2 into the passbands and stopbands of a filter type, leaving the transition gaps
 * out; 0 and fs/2 are marked as not being edges, so cascade_check_of lists no attenuation there.
 */
#include "iir/bands.hpp"

namespace iir {

std::vector<Band> bands_of(dsp::BandType type, const BandEdges& e, double fs) {
  const double half = fs / 2.0;
  switch (type) {
    case dsp::BandType::lowpass: return {{true, 0.0, e.wp, false, true}, {false, e.ws, half, true, false}};
    case dsp::BandType::highpass: return {{false, 0.0, e.ws, false, true}, {true, e.wp, half, true, false}};
    case dsp::BandType::bandpass:
      return {{false, 0.0, e.ws1, false, true},
              {true, e.wp1, e.wp2, true, true},
              {false, e.ws2, half, true, false}};
    case dsp::BandType::bandstop:
      return {{true, 0.0, e.wp1, false, true},
              {false, e.ws1, e.ws2, true, true},
              {true, e.wp2, half, true, false}};
  }
  dsp::unknown_band_type(type);
}

}  // namespace iir
