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

std::optional<FilterType> filter_type_from_menu(int32_t answer) {
  if (answer < static_cast<int32_t>(FilterType::kLowpass) ||
      answer > static_cast<int32_t>(FilterType::kBandstop))
    return std::nullopt;
  return static_cast<FilterType>(answer);
}

void unknown_filter_type(FilterType type) {
  throw std::invalid_argument("unknown IIR filter type " + std::to_string(static_cast<int32_t>(type)));
}

bool edges_valid(FilterType type, const Request& s) {
  switch (type) {
    case FilterType::kLowpass: return s.wp > 0.0f && s.ws > 0.0f && s.wp < s.ws;
    case FilterType::kHighpass: return s.wp > 0.0f && s.ws > 0.0f && s.ws < s.wp;
    case FilterType::kBandpass:
    case FilterType::kBandstop: {
      if (!(s.ws1 > 0.0f && s.ws2 > 0.0f && s.wp1 > 0.0f && s.wp2 > 0.0f)) return false;
      if (!(s.ws1 < s.ws2 && s.wp1 < s.wp2)) return false;
      if (type == FilterType::kBandpass) return s.ws1 < s.wp1 && s.wp2 < s.ws2;
      return s.wp1 < s.ws1 && s.ws2 < s.wp2;
    }
  }
  unknown_filter_type(type);
}

bool sampling_valid(FilterType type, const Request& s) {
  // 2*max(edges) <= FS, compared in double so that a huge edge cannot
  // overflow into a false verdict.
  float top = is_band_type(type) ? std::max({s.ws1, s.ws2, s.wp1, s.wp2}) : std::max(s.ws, s.wp);
  if (!(2.0 * static_cast<double>(top) <= s.fs)) return false;
  if (is_band_type(type)) return !at_half_sampling(s.wp1, s.fs) && !at_half_sampling(s.wp2, s.fs);
  return !at_half_sampling(s.wp, s.fs);
}

ExactRequest widened(const Request& r) { return {r.ws, r.wp, r.ws1, r.ws2, r.wp1, r.wp2, r.fs, r.as, r.ap}; }

ExactRequest exact_request(FilterType type, const ExactRequest& t, const Request& request) {
  bool valid = t.ap > 0.0 && t.as > t.ap && std::isfinite(t.fs);
  const double half = t.fs / 2.0;
  switch (type) {
    case FilterType::kLowpass:
      valid = valid && 0.0 < t.wp && t.wp < t.ws && t.ws <= half && t.wp < half;
      break;
    case FilterType::kHighpass: valid = valid && 0.0 < t.ws && t.ws < t.wp && t.wp < half; break;
    case FilterType::kBandpass:
      valid = valid && 0.0 < t.ws1 && t.ws1 < t.wp1 && t.wp1 < t.wp2 && t.wp2 < t.ws2 && t.ws2 <= half &&
              t.wp2 < half;
      break;
    case FilterType::kBandstop:
      valid = valid && 0.0 < t.wp1 && t.wp1 < t.ws1 && t.ws1 < t.ws2 && t.ws2 < t.wp2 && t.wp2 < half;
      break;
    default: unknown_filter_type(type);
  }
  return valid ? t : widened(request);
}

bool stopband_valid(float as) { return as >= 10.0f && as <= 70.0f; }

bool passband_valid(float ap) { return ap > 0.0f && ap <= 8.0f; }

}  // namespace iir
