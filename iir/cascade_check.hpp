// The check of a cascade of second-order sections against the
// specification it was designed for: the poles of every section, and the
// attenuation over every passband and stopband relative to the largest
// passband gain, at the edges and inside (dsp/band_check.*).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "iir/band_transform.hpp"
#include "iir/bands.hpp"
#include "iir/digital_design.hpp"
#include "iir/report.hpp"
#include "iir/request.hpp"

namespace iir {

// Margin in dB beyond AP or short of AS before an edge counts as missed.
inline constexpr double kEdgeToleranceDb = kBandToleranceDb;

struct UnstableSection {
  int32_t number = 0;    // 1-based, as in the report
  double modulus = 0.0;  // the largest pole modulus of the section, >= 1
};

struct EdgeAttenuation {
  bool passband = false;
  double edge = 0.0;         // rad/s: the edge measured at (as typed, or its single-precision value)
  double attenuation = 0.0;  // dB below the largest passband gain
  bool missed = false;
};

// The worst point of a band that lies inside it, where it misses the
// specification by more than the tolerance and by more than that beyond
// the band's edges (a miss that the edges already show is told there).
struct InsideMiss {
  bool passband = false;
  double frequency = 0.0;    // rad/s
  double attenuation = 0.0;  // dB below the largest passband gain
};

struct CascadeCheck {
  std::vector<UnstableSection> unstable;
  std::vector<EdgeAttenuation> edges;  // passband edges first, then stopband edges, each ascending
  std::vector<InsideMiss> inside;      // ascending
  double log10_peak = 0.0;             // log10 of the largest passband gain
  // A pole exactly on the unit circle inside a passband (the peak is then
  // infinite; for the printed sections, decided on their decimals).
  bool pole_on_circle_in_passband = false;
  // The worst miss of any band, for a one-line summary: the largest
  // excess over AP or shortfall below AS, with where it lies.
  bool missed = false;
  BandWorst worst;
  // The bands whose search stopped at its guard before it could show that
  // they meet or miss (dsp::BandWorst::undecided): not proved, told apart.
  std::vector<Band> undecided;
  bool meets() const;
};

// The check of double-precision sections, to the tolerances given (a
// verdict-only search spares the search of a band that meets).
CascadeCheck check_cascade(const std::vector<Biquad>& sections, dsp::BandType type, const Request& request,
                           const BandCheckTolerances& tolerances = {});
// The same for the answers as typed (filter.sos).
CascadeCheck check_cascade(const std::vector<Biquad>& sections, dsp::BandType type,
                           const ExactRequest& request, const BandCheckTolerances& tolerances = {});

// The bands of a request as typed, ascending, as check_cascade checks them.
std::vector<Band> request_bands(dsp::BandType type, const ExactRequest& request);
// The check of those bands from the band check's figures (AS and AP as
// typed decide the edges' verdicts).
CascadeCheck cascade_check_of(const BandCheck& bands, const ExactRequest& request);

// log10 of the largest passband gain of the sections, found as
// check_cascade finds it with the same peak tolerance (the very same
// value), without searching the bands for their worst points: +inf for a
// pole on the unit circle in a passband, -inf for no gain there.
double passband_log10_peak(const std::vector<Biquad>& sections, dsp::BandType type,
                           const ExactRequest& request, double peak_db);

// The reported sections with their coefficients as the report prints them
// (7 significant digits), in powers of 1/z.
std::vector<Biquad> printed_sections(const AnalogueFilter& reported);
// The same from the report's fields of those sections.
std::vector<Biquad> printed_sections(const AnalogueFilter& reported,
                                     const std::vector<SectionFields>& fields);

// The check of the printed sections, with their stability decided exactly
// on the printed decimals: a denominator that vanishes at z = 1 or z = -1,
// or whose roots have a product of modulus 1, has a pole on the circle
// even where the nearest doubles would put it just inside.
CascadeCheck check_printed(const AnalogueFilter& reported, const std::vector<SectionFields>& fields,
                           dsp::BandType type, const Request& request,
                           const BandCheckTolerances& tolerances = {});

// A printed field as the nearest double, exactly as strtod reads it.
double field_value(const std::string& text);

// Where a printed denominator B0 + B1 z + B2 z^2 (B0 + B1 z when
// first_order) has its poles, decided exactly on the decimals.
enum class PrintedPoles { Inside, OnCircle, Outside, Unreadable };
struct PrintedStability {
  PrintedPoles poles = PrintedPoles::Inside;
  // For a pole on the circle: its angle, 0 to pi (0 for z = 1).
  double angle = 0.0;
};
PrintedStability printed_stability(const SectionFields& fields, bool first_order);

}  // namespace iir
