// The check of a cascade of second-order sections against the
// specification it was designed for: the poles of every section, and the
// attenuation at every band edge relative to the largest passband gain.
#pragma once

#include <cstdint>
#include <vector>

#include "iir/band_check.hpp"
#include "iir/band_transform.hpp"
#include "iir/exact_design.hpp"
#include "iir/report.hpp"
#include "iir/request.hpp"

namespace iir {

// Margin in dB beyond AP or short of AS before an edge counts as missed.
inline constexpr double kEdgeToleranceDb = 0.01;

struct UnstableSection {
  int32_t number = 0;    // 1-based, as in the report
  double modulus = 0.0;  // the largest pole modulus of the section, >= 1
};

struct EdgeAttenuation {
  bool passband = false;
  float edge = 0.0f;         // rad/s, as entered
  double attenuation = 0.0;  // dB below the largest passband gain
  bool missed = false;
};

struct CascadeCheck {
  std::vector<UnstableSection> unstable;
  std::vector<EdgeAttenuation> edges;  // passband edges first, then stopband edges, each ascending
  double log10_peak = 0.0;             // log10 of the largest passband gain
  bool meets() const;
};

// The points at which the passband of a request is searched for its
// largest gain: each passband interval as angles, and z^-1 on its grid.
// One grid serves every cascade checked against the same request.
struct CheckGrid {
  struct Interval {
    double lo = 0.0, hi = 0.0;  // angles, radians
    // z^-1 at each grid point, by rotation: for estimates only, the exact
    // values take polar(1, -theta) afresh
    std::vector<double> re, im;
  };
  std::vector<Interval> intervals;
};

CheckGrid check_grid(FilterType type, const Request& request);

CascadeCheck check_cascade(const std::vector<Biquad>& sections, const CheckGrid& grid, FilterType type,
                           const Request& request);
// The same with a grid of its own.
CascadeCheck check_cascade(const std::vector<Biquad>& sections, FilterType type, const Request& request);

// The reported sections with their coefficients as the report prints them
// (7 significant digits), in powers of 1/z.
std::vector<Biquad> printed_sections(const AnalogueFilter& reported);
// The same from the report's fields of those sections.
std::vector<Biquad> printed_sections(const AnalogueFilter& reported,
                                     const std::vector<SectionFields>& fields);

}  // namespace iir
