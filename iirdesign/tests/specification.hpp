// The specification of a test case: the band, its edges as the dialogue
// asks them (WS, WP, or WS1, WS2, WP1, WP2), AS and AP at FS = 10000.
#pragma once

#include <vector>

#include "iirdesign/design.hpp"

namespace iirdesign::testing {

inline Specification specification(Band band, const std::vector<double>& edges, double as, double ap) {
  Specification s;
  s.band = band;
  if (edges.size() == 2) {
    s.ws = edges[0], s.wp = edges[1];
  } else {
    s.ws1 = edges[0], s.ws2 = edges[1], s.wp1 = edges[2], s.wp2 = edges[3];
  }
  s.fs = 10000.0, s.as = as, s.ap = ap;
  return s;
}

}  // namespace iirdesign::testing
