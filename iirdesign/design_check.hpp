// The check of iirdesign's double-precision sections against their
// specification, by the suite's whole-band check (dsp/band_check.*):
// every pole inside the unit circle, and the worst point of every band
// against AP (passbands) and AS (stopbands), measured from the largest
// passband gain and judged with the check's one tolerance.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/band_check.hpp"
#include "iir/digital_design.hpp"
#include "iirdesign/design.hpp"

namespace iirdesign {

// A band misses AP or AS only beyond this margin, in dB: far below any
// engineering meaning, far above the rounding of a response that a
// prototype holds exactly at its limit.
inline constexpr double kCheckToleranceDb = dsp::kBandToleranceDb;

struct BandResult {
  bool passband = false;
  double lo = 0.0, hi = 0.0;  // the band, rad/s
  double worst = 0.0;         // the worst point, rad/s
  // dB below the largest passband gain there: +inf at a zero on the unit
  // circle inside a passband, -inf at a pole on it inside a stopband.
  double attenuation = 0.0;
  bool met = false;
  // False where the search stopped at its guard before it showed either
  // verdict: the band is then not met, and not shown to miss.
  bool proved = true;
};

// How far the search of a band that meets its limit goes: to its worst
// point (the figures of every band), or only until it has shown that the
// band meets (the verdict; a design that misses carries the figures of
// every band all the same).
enum class CheckDepth { figures, verdict };

struct DesignCheck {
  bool stable = true;
  double largest_pole_modulus = 0.0;
  int32_t unstable_section = 0;  // 1-based, the first with a pole on or outside the circle
  // The passbands have a finite, nonzero largest gain; otherwise (a pole
  // on the circle in a passband, or no response there) `bands` is empty
  // and `peak_infinite` tells which.
  bool finite_peak = true;
  bool peak_infinite = false;
  // The largest passband gain (dB, 20 log10 |H|), from which the bands'
  // attenuations count, and where it lies (rad/s).
  double peak_db = 0.0, peak_frequency = 0.0;
  std::vector<BandResult> bands;  // in ascending frequency
  bool sound() const;
};

// The bands of the specification, ascending, in rad/s.
std::vector<dsp::Band> bands_of(const Specification& spec);

DesignCheck check_design(const std::vector<dsp::Biquad>& sections, const Specification& spec,
                         CheckDepth depth = CheckDepth::figures);

}  // namespace iirdesign
