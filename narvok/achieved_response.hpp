// The response a narvok design achieves, measured from its coefficients as
// filter.dat holds them: the ripple of each passband, the attenuation of
// each stopband, where each cutoff reaches -6 dB, and whether the design
// separates its bands. Every figure is the response's exact extreme over
// its band (each peak of the grid refined), and holds over the band's
// printed edges, which are rounded into the band.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "narvok/tap_response.hpp"
#include "narvok/window_request.hpp"

namespace narvok {

struct AchievedBand {
  bool passband = false;
  double lo = 0.0, hi = 0.0;                  // measured over, fractions of the sampling frequency
  double printed_lo = 0.0, printed_hi = 0.0;  // the edges shown, on 4 decimals, within [lo, hi]
  double deviation = 0.0;                     // the largest | |H| - 1 | or |H| over the band
  double db = 0.0;  // ripple 20 log10(1 + D) of a passband, attenuation -20 log10(D) of a stopband
};

struct AchievedCutoff {
  double cutoff = 0.0;
  // Where |H| crosses 1/2 nearest the cutoff, between the bands beside it;
  // nothing when those bands are not separated (no such point then means
  // anything).
  std::optional<double> minus_six_db;
};

struct AchievedResponse {
  std::vector<AchievedBand> bands;  // ascending
  std::vector<AchievedCutoff> cutoffs;
  bool separates = true;  // every ripple at most 3 dB, every attenuation at least 10 dB
};

// The ripple of a passband below which the design separates its bands, and
// the attenuation of a stopband above which.
inline constexpr double kSeparatingRippleDb = 3.0;
inline constexpr double kSeparatingAttenuationDb = 10.0;

// response: the coefficients as written. With a transition width DF above
// 0 the bands are those it asks for, DF/2 from each cutoff on either side
// (a band that DF leaves empty is left out); without, each stopband runs
// from where the response falls to the level of its peak beyond the first
// null, and each passband from where it comes within that level of 1.
AchievedResponse achieved_response(const TapResponse& response, dsp::BandType type, const Cutoffs& cutoffs,
                                   double transition = 0.0);

// The console records: one per band, one per cutoff, then the warning of a
// design that does not separate its bands.
std::vector<std::string> achieved_records(const AchievedResponse& achieved);

}  // namespace narvok
