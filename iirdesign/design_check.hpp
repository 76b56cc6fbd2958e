// The check of iirdesign's double-precision sections against their
// specification: every pole inside the unit circle, and the worst point of
// every band against AP (passbands) and AS (stopbands), measured from the
// largest passband gain.
#pragma once

#include <cstdint>
#include <vector>

#include "iir/digital_design.hpp"
#include "iirdesign/design.hpp"

namespace iirdesign {

// The margin, in dB, by which a band may miss AP or AS before it counts as
// missed: far below any engineering meaning, far above the rounding of a
// sound design's response.
inline constexpr double kCheckToleranceDb = 1e-6;

struct BandResult {
  bool passband = false;
  double lo = 0.0, hi = 0.0;  // the band, rad/s
  double worst = 0.0;         // the worst point, rad/s
  double attenuation = 0.0;   // dB below the largest passband gain there
  bool met = false;
};

struct DesignCheck {
  bool stable = true;
  double largest_pole_modulus = 0.0;
  int32_t unstable_section = 0;   // 1-based, the first with a pole on or outside the circle
  std::vector<BandResult> bands;  // in ascending frequency
  bool sound() const;
};

DesignCheck check_design(const std::vector<iir::Biquad>& sections, const Specification& spec);

}  // namespace iirdesign
