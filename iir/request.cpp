/*
 * Decides whether the answers to a design's questions can be used, and whether the design may run
 * on the typed doubles or must fall back to the single-precision values. The frequency rules
 * switch on the band type and read only the edges of that type. The single-precision checks look
 * at one entry group each, while the choice of the exact request applies its rules to all groups
 * together.
 */
#include "iir/request.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace iir {

namespace {

// An edge at exactly half the sampling frequency. 2*w is exact in double,
// so this is the exact test on the values as read.
bool at_half_sampling(float w, float fs) { return 2.0 * static_cast<double>(w) == fs; }

}  // namespace

// The edges must be strictly ordered, so equal edges fail. The tests are phrased as what must
// hold, so a NaN among the edges read fails too.
bool edges_valid(dsp::BandType type, const Request& s) {
  switch (type) {
    case dsp::BandType::lowpass: return s.wp > 0.0f && s.ws > 0.0f && s.wp < s.ws;
    case dsp::BandType::highpass: return s.wp > 0.0f && s.ws > 0.0f && s.ws < s.wp;
    case dsp::BandType::bandpass:
    case dsp::BandType::bandstop: {
      if (!(s.ws1 > 0.0f && s.ws2 > 0.0f && s.wp1 > 0.0f && s.wp2 > 0.0f)) return false;
      if (!(s.ws1 < s.ws2 && s.wp1 < s.wp2)) return false;
      // A bandpass has its stopband edges outside the passband, such as 1000 < 1500 and 2000 <
      // 3000; a bandstop has them inside.
      if (type == dsp::BandType::bandpass) return s.ws1 < s.wp1 && s.wp2 < s.ws2;
      return s.wp1 < s.ws1 && s.ws2 < s.wp2;
    }
  }
  dsp::unknown_band_type(type);
}

bool sampling_valid(dsp::BandType type, const Request& s) {
  // 2*max(edges) <= FS, compared in double so that a huge edge cannot
  // overflow into a false verdict.
  float top = dsp::is_band(type) ? std::max({s.ws1, s.ws2, s.wp1, s.wp2}) : std::max(s.ws, s.wp);
  // Negating <= instead of writing > also refuses a NaN sampling frequency.
  if (!(2.0 * static_cast<double>(top) <= s.fs)) return false;
  // With FS = 10000, a stopband edge of 5000 passes the test above and is accepted, while a
  // passband edge of 5000 is refused here.
  if (dsp::is_band(type)) return !at_half_sampling(s.wp1, s.fs) && !at_half_sampling(s.wp2, s.fs);
  return !at_half_sampling(s.wp, s.fs);
}

// The values are positional, so they must follow the field order of ExactRequest.
ExactRequest widened(const Request& r) { return {r.ws, r.wp, r.ws1, r.ws2, r.wp1, r.wp2, r.fs, r.as, r.ap}; }

ExactRequest exact_request(dsp::BandType type, const ExactRequest& t, const Request& request) {
  // An infinite FS would make half infinite and satisfy the upper limits below, hence the finite
  // test. AS and AP are only compared with each other and with zero; the dB limits of the entry
  // groups are not applied again.
  bool valid = t.ap > 0.0 && t.as > t.ap && std::isfinite(t.fs);
  const double half = t.fs / 2.0;
  switch (type) {
    case dsp::BandType::lowpass:
      valid = valid && 0.0 < t.wp && t.wp < t.ws && t.ws <= half && t.wp < half;
      break;
    case dsp::BandType::highpass: valid = valid && 0.0 < t.ws && t.ws < t.wp && t.wp < half; break;
    case dsp::BandType::bandpass:
      valid = valid && 0.0 < t.ws1 && t.ws1 < t.wp1 && t.wp1 < t.wp2 && t.wp2 < t.ws2 && t.ws2 <= half &&
              t.wp2 < half;
      break;
    case dsp::BandType::bandstop:
      // The outer edges are passband edges here, so the one strict test of wp2 against half bounds
      // the other three as well.
      valid = valid && 0.0 < t.wp1 && t.wp1 < t.ws1 && t.ws1 < t.ws2 && t.ws2 < t.wp2 && t.wp2 < half;
      break;
    default: dsp::unknown_band_type(type);
  }
  // One broken rule replaces the whole request, so typed and rounded values are never mixed. An FS
  // typed as 9999.9999 becomes 10000 in single precision: WS = 5000 is valid there but lies above
  // 4999.99995 in double, and the widened request is returned.
  return valid ? t : widened(request);
}

// Both limits are included, and a NaN fails the comparison.
bool stopband_valid(float as) { return as >= 10.0f && as <= 70.0f; }

bool passband_valid(float ap) { return ap > 0.0f && ap <= 8.0f; }

}  // namespace iir
