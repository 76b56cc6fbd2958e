// The whole-band check of a cascade of double-precision second-order
// sections: the stability of every section, decided exactly from its
// coefficients, and the worst point of every passband and stopband,
// found to a proven bound rather than sampled.
//
// |H|^2 is evaluated section by section in a form that does not cancel
// near z = +-1: each polynomial is expanded about the nearer of the two
// points, with the value and the derivative there summed without error,
// so that poles within 1e-6 of z = 1 keep a relative error of |H|^2 near
// the rounding unit. The search bounds the response between two points
// by the distances of the poles and zeros to the arc between them (see
// band_check.cpp) and splits an interval until its bound cannot exceed
// the worst value found by more than the tolerance.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/biquad.hpp"
#include "dsp/iir_spec.hpp"
#include "dsp/poles.hpp"

namespace dsp {

// Margin in dB beyond AP or short of AS before a band counts as missed.
inline constexpr double kBandToleranceDb = 0.01;

// One band of the specification, in rad/s with 0 <= lo <= hi <= FS/2. An
// end that is 0 or FS/2 is not an edge of the specification.
struct Band {
  bool passband = false;
  double lo = 0.0, hi = 0.0;
  bool lo_is_edge = false, hi_is_edge = false;
};

struct BandWorst {
  Band band;
  // dB below the largest passband gain at the two ends of the band.
  double lo_attenuation = 0.0, hi_attenuation = 0.0;
  // The worst point: the largest attenuation of a passband, the smallest
  // of a stopband; within the search tolerance of the true extreme. +inf
  // for a zero of the cascade on the unit circle inside a passband, -inf
  // for a pole on it inside a stopband.
  double attenuation = 0.0;
  double frequency = 0.0;  // rad/s
  bool at_edge = false;    // the worst point is an end of the band that is an edge
  bool missed = false;     // beyond AP, or short of AS, by more than kBandToleranceDb
  // The search (of this band or of the peak) stopped at its guard against
  // a runaway before it showed either: the band is not shown to meet, so
  // `missed` is set too, and a verdict must say that it is not proved.
  bool undecided = false;
};

struct SectionPole {
  int32_t number = 0;    // 1-based
  double modulus = 0.0;  // the largest pole modulus of the section, >= 1
};

struct BandCheck {
  std::vector<SectionPole> unstable;  // sections with a pole on or outside the unit circle
  // log10 of the largest gain over the passbands, and where it lies.
  // +inf for a pole on the unit circle in a passband; then, or when the
  // passbands have no gain at all, `bands` is empty.
  double log10_peak = 0.0;
  double peak_frequency = 0.0;
  // The peak's search stopped at its guard: the true peak may lie above
  // the found one by more than the tolerance (each band tells what that
  // leaves of its verdict).
  bool peak_undecided = false;
  std::vector<BandWorst> bands;  // ascending
  bool meets() const;            // stable, a finite peak, and no band missed or undecided
  bool undecided() const;        // some band's verdict is not proved either way
};

struct BandCheckTolerances {
  // How far below the true maximum the largest passband gain may be
  // found: 1e-7 dB keeps seven digits of the overall gain.
  double peak_db = 1e-7;
  // The same for the worst point of each band.
  double band_db = 1e-4;
  // When set, the search of a band that meets its limit stops as soon as
  // it has shown that, and its worst point is then only a point of the
  // band within the limit; a band that misses is searched to band_db.
  bool verdict_only = false;
};

BandCheck check_bands(const std::vector<Biquad>& sections, const std::vector<Band>& bands, double fs,
                      double as, double ap, const BandCheckTolerances& tolerances = {});

// 10 log10 |H|^2 of the cascade at the angle theta (radians, 0 to pi),
// by the evaluation the check uses; -inf at an exact zero.
double gain_db(const std::vector<Biquad>& sections, double theta);

}  // namespace dsp
