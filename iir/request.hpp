// The specification of one IIR design, as the user enters it, and the
// validity rules of its four entry groups.
#pragma once

#include <cstdint>

#include "dsp/iir_spec.hpp"

namespace iir {

// Frequencies in rad/s, attenuations in dB. The fields keep their values
// from one design to the next; a design reads only its own group.
struct Request {
  float ws = 0.0f, wp = 0.0f;                            // lowpass, highpass
  float ws1 = 0.0f, ws2 = 0.0f, wp1 = 0.0f, wp2 = 0.0f;  // bandpass, bandstop
  float fs = 0.0f;
  float as = 0.0f;
  float ap = 0.0f;
};

// The same answers as typed, each read in double: the request that
// filter.sos is designed and checked for (the report keeps the
// single-precision one).
struct ExactRequest {
  double ws = 0.0, wp = 0.0;
  double ws1 = 0.0, ws2 = 0.0, wp1 = 0.0, wp2 = 0.0;
  double fs = 0.0;
  double as = 0.0;
  double ap = 0.0;
};

// A single-precision request as its doubles.
ExactRequest widened(const Request& request);

// The typed answers when they keep the rules of a design in double (edges
// above 0 and in order, none above FS/2, a passband edge below it; their
// single-precision values may hold the rules where the typed ones just
// fail them), and otherwise the single-precision request widened.
ExactRequest exact_request(dsp::BandType type, const ExactRequest& typed, const Request& request);

// Edges group: ordered edges, every edge above zero (a frequency of zero or
// below has no design).
bool edges_valid(dsp::BandType type, const Request& request);

// Sampling group: no edge above half the sampling frequency. An edge at
// exactly half of it is admitted only for a stopband edge (it prewarps to
// infinity); a passband edge there has no finite design.
bool sampling_valid(dsp::BandType type, const Request& request);

// Stopband group: 10 <= AS <= 70.
bool stopband_valid(float as);

// Passband group: 0 < AP <= 8 (a ripple of zero has no finite design).
bool passband_valid(float ap);

}  // namespace iir
