// The passband and stopband intervals of a specification, in rad/s, for
// checking a designed response.
#pragma once

#include <utility>
#include <vector>

#include "cascade.hpp"

namespace iir::testing {

using Interval = std::pair<double, double>;

struct Bands {
  std::vector<Interval> pass, stop;
};

inline Bands bands_of(const Case& c) {
  const Request& s = c.request;
  const double half = s.fs / 2.0;
  switch (c.type) {
    case dsp::BandType::lowpass: return {{{0.0, s.wp}}, {{s.ws, half}}};
    case dsp::BandType::highpass: return {{{s.wp, half}}, {{0.0, s.ws}}};
    case dsp::BandType::bandpass: return {{{s.wp1, s.wp2}}, {{0.0, s.ws1}, {s.ws2, half}}};
    case dsp::BandType::bandstop: return {{{0.0, s.wp1}, {s.wp2, half}}, {{s.ws1, s.ws2}}};
  }
  dsp::unknown_band_type(c.type);
}

// Largest and smallest magnitude over the intervals, on a dense grid.
inline std::pair<double, double> magnitude_range(const AnalogueFilter& f, double fs,
                                                 const std::vector<Interval>& intervals) {
  double lo = INFINITY, hi = 0.0;
  for (const auto& [a, b] : intervals) {
    for (double w : grid(a, b, 4001)) {
      const double m = magnitude(f, w, fs);
      lo = std::min(lo, m);
      hi = std::max(hi, m);
    }
  }
  return {lo, hi};
}

}  // namespace iir::testing
