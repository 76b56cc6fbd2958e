// The levelled polynomial of a reference in barycentric form.
//
// On the reference x_0 > x_1 > ... > x_{m-1} (m = n + 2 points, x = cos 2 pi f)
// the polynomial p of degree n with Wt_i (Dt_i - p(x_i)) = (-1)^i delta is the
// interpolant of degree n + 1 of y_i = Dt_i - (-1)^i delta / Wt_i whose
// leading coefficient sum_i gamma_i y_i vanishes, gamma_i = 1 / prod_{j != i}
// (x_i - x_j); so
//   delta = sum gamma_i Dt_i / sum gamma_i (-1)^i / Wt_i.
// sign(gamma_i) = (-1)^i, so the denominator adds terms of one sign: it
// cannot cancel. Any common factor of the gamma_i cancels.
//
// p itself is interpolated on n + 1 of the points (degree n exactly,
// gamma'_i = gamma_i (x_i - x_d), the point d left out lying inside a
// band, where the Lebesgue function is small) by the first barycentric form
//   p(x) = l(x) sum gamma'_i y_i / (x - x_i),  l(x) = prod (x - x_i).
// For any weights that is a polynomial of degree n, and its rounding error
// at x is eps m times the Lebesgue function at x (backward stability); the
// second form's error takes the largest Lebesgue function over the whole
// span instead, which between the bands grows exponentially with the gap's
// width times n. Between the bands even the first form's terms cancel,
// so there each term and the sum are taken in double-double.
//
// The nodes are the doubles x_i themselves (their differences exact when
// close, by Sterbenz's lemma): rounding cos 2 pi f only moves a node, the
// same for every use, so all samples stay those of one polynomial.
#pragma once

#include <cstddef>
#include <vector>

namespace remez {

struct LevelledPolynomial {
  std::vector<double> points;   // x_i, descending
  std::vector<double> weights;  // |gamma_i| * 2^scale_exponent (the largest near 1)
  std::vector<double> values;   // y_i
  double delta = 0.0;
  // The interpolation set: every point but one.
  std::vector<double> nodes, node_values;
  std::vector<double> inner;         // gamma'_i * 2^scale_exponent, signed
  std::vector<double> inner_values;  // inner_i * y_i
  long scale_exponent = 0;
};

// delta and the y_i for the reference frequencies f (ascending, so x
// descending) with their Dt_i and Wt_i > 0. The products of |x_i - x_j|
// are carried as a mantissa and a binary exponent, so they neither
// overflow nor underflow at any length. O(m^2); split over `threads`
// workers, each weight computed alone, so the result does not depend on
// their number.
LevelledPolynomial levelled_polynomial(const std::vector<double>& f, const std::vector<double>& desired,
                                       const std::vector<double>& weight, std::size_t drop, int threads);

// p at x by the first form in double (y_i exactly at a node), or in
// double-double when the rounding error bound of the double sum exceeds
// `accept` (where the Lebesgue function is large: between the bands, and
// in the bands while the reference is still far from the optimum).
double evaluate(const LevelledPolynomial& p, double x, double accept);

// p at x by the first form in double-double.
double evaluate_first_form(const LevelledPolynomial& p, double x);

}  // namespace remez
