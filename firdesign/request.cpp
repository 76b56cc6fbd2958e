/*
 * Holds the names of the methods and windows, converts the user's bands to the form the design
 * works in, and refuses requests that cannot be met. The refusal tests run on the converted bands,
 * so they compare edges with 0 and 0.5 whatever FS is.
 */
#include "firdesign/request.hpp"

#include <cmath>

namespace firdesign {

const std::vector<std::string>& method_names() {
  static const std::vector<std::string> names = {"equiripple", "least-squares", "window"};
  return names;
}

const std::vector<std::string>& window_names() {
  static const std::vector<std::string> names = {"rectangular", "triangular", "hamming",  "general-hamming",
                                                 "hann",        "kaiser",     "chebyshev"};
  return names;
}

// The enum value is the index into the list, so both must keep the same order. The pointer stays
// valid because the list is static.
const char* method_name(Method method) { return method_names()[static_cast<size_t>(method)].c_str(); }
const char* window_name(WindowType window) { return window_names()[static_cast<size_t>(window)].c_str(); }

std::vector<DesignBand> design_bands(const Request& request) {
  constexpr double kTwoPi = 6.283185307179586476925286766559;
  const double fs = request.spec.fs;
  std::vector<DesignBand> bands;
  for (const dsp::FirBand& b : request.spec.bands) {
    DesignBand d;
    // Divides by FS, which must not be zero: 12000 at FS = 48000 becomes 0.25.
    d.lo = b.lo / fs;
    d.hi = b.hi / fs;
    d.amp_lo = b.amp_lo;
    d.amp_hi = b.amp_hi;
    d.weight = b.weight;
    if (request.kind == Kind::Hilbert) {
      d.amp_lo = -b.amp_lo;
      d.amp_hi = -b.amp_hi;
    } else if (request.kind == Kind::Differentiator) {
      // The slope is applied at each edge with the normalised frequency: A = 1 at 0.4 gives about
      // 2.513, and at 0 it gives 0, which is why a differentiator band may start at 0 under odd
      // symmetry.
      d.amp_lo = b.amp_lo * kTwoPi * d.lo;
      d.amp_hi = b.amp_hi * kTwoPi * d.hi;
      d.weight_over_f = true;
    }
    bands.push_back(d);
  }
  return bands;
}

namespace {

std::string band_word(size_t index) { return "band " + std::to_string(index + 1); }

}  // namespace

std::optional<std::string> refusal(const Request& request, int32_t length) {
  if (length < kMinLength || length > kMaxLength)
    return "a length of " + std::to_string(length) + " taps is outside 3 to 131072";
  // The range check above has to come first: it keeps 2 * length - 1 within int32_t. 65536 taps
  // give 131071 and pass; 65537 give 131073 and are refused.
  if (request.minimum_phase && 2 * length - 1 > kMaxLength)
    return "a minimum-phase filter of " + std::to_string(length) +
           " taps needs a squared response of 2N - 1 taps, above the limit of 131072 (N at most 65536)";
  const bool odd_length = length % 2 == 1;
  const auto bands = design_bands(request);
  for (size_t i = 0; i < bands.size(); ++i) {
    const DesignBand& b = bands[i];
    if (request.symmetry == Symmetry::Even && !odd_length && b.hi == 0.5 && b.amp_hi != 0.0)
      return band_word(i) + " asks for a non-zero amplitude" +
             " at FS/2, where an even-symmetric filter of even length (type II) is zero";
    if (request.symmetry == Symmetry::Odd && b.lo == 0.0 && b.amp_lo != 0.0)
      return band_word(i) + " asks for a non-zero amplitude at 0, where an odd-symmetric filter (type " +
             (odd_length ? "III" : "IV") + ") is zero";
    if (request.symmetry == Symmetry::Odd && odd_length && b.hi == 0.5 && b.amp_hi != 0.0)
      return band_word(i) +
             " asks for a non-zero amplitude at FS/2, where an odd-symmetric filter of odd length (type III) "
             "is zero";
  }
  if (request.halfband) {
    // 43 taps pass (K = 11). With 41 the end taps lie 20 from the centre, an even distance, where
    // a half-band filter's taps are zero.
    if (length % 4 != 3)
      return "a half-band filter takes 4K - 1 taps (" + std::to_string(length) +
             " leaves zero taps at its ends or breaks the symmetry about FS/4)";
  }
  return std::nullopt;
}

}  // namespace firdesign
