// Small curves for the viewer's tests.
#pragma once

#include "graph/plot_data.hpp"

namespace graph::testing {

// The same value at every point.
inline Curve flat(float v) {
  Curve c;
  c.fill(v);
  return c;
}

}  // namespace graph::testing
