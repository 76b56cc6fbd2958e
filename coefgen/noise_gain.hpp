// The round-off noise gains of a cascade in closed form. The rounding of
// stage j's output reaches the cascade's output through
// 1/A_j H_{j+1} ... H_K; its power gain is the sum of the squares of that
// path's impulse response, d^2 + b' Q b for a realisation (A, b, c, d),
// where Q = A' Q A + c' c is the observability Gramian. The Gramian of the
// sections after j is built from the last section backwards: a section put
// in front of a tail T adds a 2 x n block X = A_g' X A_T + c_g' v (one
// Sylvester equation, solved a 2 x 2 block at a time because A_T is block
// triangular) and a 2 x 2 block by a Lyapunov equation; the tail's own
// Gramian is unchanged. The whole costs O(K^2) small solves, whatever the
// poles' distance from the unit circle.
#pragma once

#include <vector>

#include "coefgen/cascade.hpp"

namespace coefgen {

struct NoiseGains {
  std::vector<double> l2_squared;  // of each stage's path to the output
  // The smallest |1 - p q| over the pairs of poles met in the equations:
  // their solutions' relative error is about the rounding over this.
  double smallest_gap = 1.0;
  bool solved = true;  // false: an equation was singular (a pole on the circle)
};

NoiseGains noise_gains(const std::vector<Biquad>& sections);

}  // namespace coefgen
