// Filters for the viewer's tests, built in memory as a filter file would
// give them.
#pragma once

#include <complex>
#include <utility>
#include <vector>

#include "graph/filter_file.hpp"

namespace graph::testing {

inline Filter sections(std::vector<Section> rows) {
  Filter f;
  f.kind = FilterFileKind::Sections;
  f.sections = std::move(rows);
  return f;
}

inline Filter taps(std::vector<double> h) {
  Filter f;
  f.kind = FilterFileKind::Coefficients;
  f.taps = std::move(h);
  return f;
}

// Three sections whose poles crowd within 0.002 of z = 1 (a near-DC
// design), double zeros at z = -1.
inline std::vector<Section> near_dc_sections() {
  std::vector<Section> rows;
  for (int k = 0; k < 3; ++k) {
    const std::complex<double> p = std::polar(0.999 - 0.0005 * k, 0.0005 * (k + 1));
    rows.push_back({1, 2, 1, 1, -2 * p.real(), std::norm(p)});
  }
  return rows;
}

}  // namespace graph::testing
