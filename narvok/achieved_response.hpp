// The response a narvok design achieves, measured from its coefficients as
// filter.dat holds them, on a grid of 1/16384 of the sampling frequency:
// the ripple of each passband, the attenuation of each stopband, where
// each cutoff reaches -6 dB, and whether the design separates its bands.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "narvok/wdesig.hpp"

namespace narvok {

struct AchievedBand {
  bool passband = false;
  double lo = 0.0, hi = 0.0;  // fractions of the sampling frequency
  double db = 0.0;            // ripple 20 log10(1 + D) of a passband, attenuation of a stopband
};

struct AchievedCutoff {
  double cutoff = 0.0;
  double minus_six_db = 0.0;  // where |H| crosses 1/2 nearest the cutoff
};

struct AchievedResponse {
  std::vector<AchievedBand> bands;  // ascending
  std::vector<AchievedCutoff> cutoffs;
  bool separates = true;  // every ripple at most 3 dB, every attenuation at least 10 dB
};

// h: the coefficients as written (each record read back as a number).
AchievedResponse achieved_response(std::span<const double> h, FilterType type, const Cutoffs& cutoffs);

// The console records: one per band, one per cutoff, then the warning of a
// design that does not separate its bands.
std::vector<std::string> achieved_records(const AchievedResponse& achieved);

}  // namespace narvok
