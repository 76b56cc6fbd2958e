// What the target's arithmetic does to the quantized filter, worked out in
// double from its coefficients: the round-off noise each rounding of a
// stage's output sends through the rest of the cascade, and the largest
// value each stage's output and accumulator can reach for any input within
// full scale. The noise gains (sums of squares) are solved in closed form
// from the sections' state spaces (noise_gain.hpp). Every L1 norm is the
// sum of an impulse response computed to N samples (impulse_sums.hpp) and
// a proven bound on the rest (the modes of the path, or the sections' own
// decay where poles coincide); N grows until that bound is below
// kNormAccuracy of the sum, so the accuracy sets the length.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

#include "coefgen/arithmetic.hpp"
#include "coefgen/cascade.hpp"

namespace coefgen {

inline constexpr double kNormAccuracy = 1e-6;

// The norms of one path's impulse response h: its sum of |h| (an upper
// bound: the computed sum plus the bound on its tail) or its sum of h^2,
// its gain at DC, and whether the norm met kNormAccuracy.
struct PathNorms {
  double l1 = 0.0;
  double l2_squared = 0.0;
  double dc = 0.0;
  bool accurate = true;
  bool bounded = true;  // false: a pole on or outside the unit circle
};

// The norms of each section's feedback alone, 1/A, to kNormAccuracy.
std::vector<PathNorms> feedback_norms(const std::vector<Biquad>& sections);

struct Roundoff {
  bool bounded = true;   // every path stable
  bool accurate = true;  // every norm to kNormAccuracy
  // The output's error from the roundings, in full-scale units (1): the
  // power of its random part, its mean (a DC offset), and both together.
  double random_power = 0.0;
  double offset = 0.0;
  double power = 0.0;
  double lsb = 0.0;  // of the output word
  // For each stage (one for an FIR), the largest magnitude its output
  // word can take for any input within full scale, the roundings
  // included, and that of its accumulator's sums; and what each can hold.
  std::vector<double> output_bound;
  std::vector<double> accumulator_bound;
  double output_limit = 0.0;
  double accumulator_limit = 0.0;
  // The noise spectrum's terms: for each rounding, its variance and the
  // path to the output (to evaluate at any frequency).
  std::vector<double> variances;
};

// Without `with_noise` only the overflow bounds are worked out.
Roundoff analyse_roundoff(const Program& program, const Coefficients& quantized, bool with_noise = true);

// The random noise's power density at omega (rad/sample), full-scale
// units, whose mean over 0 to pi is the random power.
double noise_density(const Roundoff& r, const Coefficients& quantized, double omega);

}  // namespace coefgen
