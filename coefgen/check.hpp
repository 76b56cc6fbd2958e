// The check of a quantized filter: its stability, and how well it still
// meets what its header asks (or, without one, how far it lies from the
// unquantized filter).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "coefgen/cascade.hpp"
#include "dsp/band_check.hpp"
#include "filter_file/reader.hpp"

namespace coefgen {

// A pole modulus from this on counts as unstable; the margin covers the
// rounding of the computed root only.
inline constexpr double kUnstableModulus = 1.0 - 1e-12;

// The filter misses an attenuation when it does so by more than this:
// the whole-band check's one tolerance, which GRAPH's mask of the same
// header shares.
inline constexpr double kRequirementMarginDb = dsp::kBandToleranceDb;

// Without requirements: the quantized response must lie within this of
// the unquantized one where that is within 3 dB of its peak, and within
// the same fraction of the peak (in magnitude) elsewhere; and its highest
// level in the stopband may lie this much above the unquantized one's.
inline constexpr double kDeviationLimitDb = 0.1;

struct BandCheck {
  bool passband = false;
  double from = 0.0, to = 0.0;  // radians per sample, 0 to pi
  // The worst point: the largest attenuation of a passband, the smallest
  // of a stopband (dB below the passbands' peak gain).
  double attenuation_db = 0.0;
  double at = 0.0;
  double limit_db = 0.0;  // AP or AS
  bool meets = true;
  // False where the check's search stopped at its guard before it showed
  // either verdict: the band is then not met, and not shown to miss.
  bool proved = true;
};

struct CheckResult {
  double pole_modulus = 0.0;
  bool stable = true;
  bool with_requirements = false;
  std::vector<BandCheck> bands;  // with requirements
  // The passbands' peak gain (dB, 20 log10 |H|) and where it lies: the
  // reference of the bands' attenuations.
  double peak_gain_db = 0.0;
  double peak_at = 0.0;
  // Without: the largest deviation in dB where the unquantized response is
  // within 3 dB of its peak, and the largest deviation of the magnitude
  // elsewhere (with the peak, to judge it), each with its frequency.
  double near_peak_deviation_db = 0.0;
  double near_peak_at = 0.0;
  double elsewhere_deviation = 0.0;
  double elsewhere_at = 0.0;
  double reference_peak = 0.0;
  // The stopband (the points below 3 dB under the peak, beyond the fall
  // from it to its first local minimum), when the response has one: the
  // highest level there of the quantized and the unquantized filter, in dB
  // from the unquantized peak, each with its frequency.
  bool with_stopband = false;
  double stopband_db = 0.0;
  double stopband_at = 0.0;
  double reference_stopband_db = 0.0;
  double reference_stopband_at = 0.0;
  bool meets = true;  // the requirements or the deviation limits
};

// `fs` is the header's sampling frequency: the requirements' edges lie at
// 2 pi edge / fs.
CheckResult check_filter(const Coefficients& reference, const Coefficients& quantized,
                         const std::optional<filter_file::FilterRequirements>& requirements, double fs);

}  // namespace coefgen
