// The trial polynomial in double-double, for references whose levelled
// error lies near the rounding of double.
//
// In double, the relative rounding of the barycentric weights (a product
// of m distances: about sqrt(m) eps) and of l(x) perturbs the values p
// takes by about 1e-15 of their size; a passband's y_i are near 1, so its
// interpolant errs by about 1e-15 at every node, and at the node left out,
// which p matches only through delta, by
//   (1 / gamma_d) sum_{i != d} gamma_i (y~_i - y_i),
// tens of times more. The samples of p at x_k = cos(pi k / n) (those
// doubles themselves rounded by up to half an ulp, which moves a sample
// on p's steep flanks between the bands by p'(x) dx) and the DCT in
// double add about as much again. Once the levelled error is within a few
// thousand times of that, the exchange levels noise.
//
// Here everything up to the cosine coefficients is carried in double-double
// (about 106 bits): the distances (exact differences of the doubles x_i),
// their products, delta, the y_i, the first barycentric form, the
// Chebyshev points and the DCT's cosines (Taylor series of sin and cos on
// [0, pi/4] after an exact reduction of the integer angle), and the DCT
// itself, O(n^2). The coefficients are rounded once, so the taps differ
// from the reference's exact levelled polynomial by their own rounding
// alone (about 1e-16 of the largest desired value at these lengths).
// The error of those taps at an extremum is then summed in double-double
// too (Clenshaw), so the upper bound is the delivered filter's, not the
// grid's: the five FFTs of the grid carry about 3e-16 of max|P| of noise.
#pragma once

#include <cstddef>
#include <vector>

#include "dsp/error_free.hpp"

namespace remez {

using dsp::DoubleDouble;

struct NearFloorLevelled {
  std::vector<double> nodes;               // the x_i but the one left out, descending
  std::vector<DoubleDouble> node_values;   // y_i there
  std::vector<DoubleDouble> inner_values;  // gamma'_i y_i * 2^scale_exponent
  DoubleDouble delta;
  long scale_exponent = 0;
};

// delta and the first form on the reference f (ascending) with its Dt_i
// and Wt_i, the point `drop` left out of the interpolation set.
NearFloorLevelled near_floor_levelled(const std::vector<double>& f, const std::vector<double>& desired,
                                      const std::vector<double>& weight, std::size_t drop, int threads);

// cos(pi t / n) for t = 0 .. 2n - 1, to about 2^-104.
std::vector<DoubleDouble> chebyshev_cosines(std::size_t n);

// The cosine coefficients c_0 .. c_n of p (P(theta) = sum c_j cos(j theta))
// from its values at theta_k = pi k / n, all in double-double, rounded to
// double once at the end. `cosines` is chebyshev_cosines(n).
std::vector<double> near_floor_coefficients(const NearFloorLevelled& p,
                                            const std::vector<DoubleDouble>& cosines, int threads);

// sum_j c_j cos(j theta) at x = cos theta by Clenshaw's recurrence in
// double-double: the value at x of the polynomial whose coefficients are
// exactly these doubles (D - P then keeps its digits where P is near 1).
DoubleDouble cosine_sum(const std::vector<double>& c, double x);

}  // namespace remez
