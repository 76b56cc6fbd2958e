// The specification of one IIR design, as the user enters it, and the
// validity rules of its four entry groups.
#pragma once

#include <cstdint>

namespace iir {

enum FilterType : int32_t {
  kQuit = 0,
  kLowpass = 1,
  kHighpass = 2,
  kBandpass = 3,
  kBandstop = 4,
};

constexpr bool is_band_type(int32_t type) { return type == kBandpass || type == kBandstop; }

// Frequencies in rad/s, attenuations in dB. The fields keep their values
// from one design to the next; a design reads only its own group.
struct Request {
  float ws = 0.0f, wp = 0.0f;                            // lowpass, highpass
  float ws1 = 0.0f, ws2 = 0.0f, wp1 = 0.0f, wp2 = 0.0f;  // bandpass, bandstop
  float fs = 0.0f;
  float as = 0.0f;
  float ap = 0.0f;
};

// Edges group: ordered edges, every edge above zero (a frequency of zero or
// below has no design).
bool edges_valid(int32_t type, const Request& request);

// Sampling group: no edge above half the sampling frequency. An edge at
// exactly half of it is admitted only for a stopband edge (it prewarps to
// infinity); a passband edge there has no finite design.
bool sampling_valid(int32_t type, const Request& request);

// Stopband group: 10 <= AS <= 70.
bool stopband_valid(float as);

// Passband group: 0 < AP <= 8 (a ripple of zero has no finite design).
bool passband_valid(float ap);

}  // namespace iir
