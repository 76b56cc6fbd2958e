// The levelled polynomial of a reference in barycentric form.
//
// On the reference x_0 > x_1 > ... > x_{m-1} (m = n + 2 points, x = cos 2 pi f)
// the polynomial p of degree n with Wt_i (Dt_i - p(x_i)) = (-1)^i delta is the
// interpolant of degree n + 1 of y_i = Dt_i - (-1)^i delta / Wt_i whose
// leading coefficient sum_i gamma_i y_i vanishes, gamma_i = 1 / prod_{j != i}
// (x_i - x_j); so
//   delta = sum gamma_i Dt_i / sum gamma_i (-1)^i / Wt_i,
// and p(x) = sum (gamma_i / (x - x_i)) y_i / sum gamma_i / (x - x_i)
// (the second barycentric form, any common factor of the gamma_i cancels).
// sign(gamma_i) = (-1)^i, so the denominator of delta adds terms of one
// sign: it cannot cancel.
//
// p itself is interpolated on the first n + 1 points (degree n exactly,
// weights gamma'_i = gamma_i (x_i - x_last)): in the bands by the second
// form; between the bands, where the Lebesgue function of the reference
// grows (exponentially in the gap's width times n) and both sums of the
// second form cancel, by the first form p(x) = l(x) sum gamma'_i y_i /
// (x - x_i), l(x) = prod (x - x_i), each term and the sum in double-double
// (x - x_i exact, gamma'_i y_i exact): any weights make that a polynomial
// of degree n, so the samples between the bands stay those of one
// polynomial and the cosine coefficients from them do not pick up
// eps times the Lebesgue function.
#pragma once

#include <cstddef>
#include <vector>

namespace remez {

// A point x = cos(2 pi f) with 1 - x = 2 sin^2(pi f) and 1 + x = 2 cos^2(pi f)
// kept apart: a difference x_i - x_j is taken as (1 - x_j) - (1 - x_i) when
// x_i + x_j > 0 and as (1 + x_i) - (1 + x_j) otherwise, so two close points
// near x = 1 or x = -1 keep their difference to a few ulps of itself.
struct Abscissa {
  double x, one_minus, one_plus;
};
Abscissa abscissa(double f);

struct LevelledPolynomial {
  std::vector<Abscissa> points;  // descending in x
  std::vector<double> weights;   // |gamma_i| scaled so the largest is near 1
  std::vector<double> values;    // y_i
  double delta = 0.0;
  std::vector<double> inner;  // gamma'_i, signed, the same scale, i < m - 1
  long scale_exponent = 0;    // gamma = weights * 2^-scale_exponent
};

// delta and the y_i for the reference frequencies f (ascending, so x
// descending) with their Dt_i and Wt_i > 0. The products of |x_i - x_j|
// are carried as a mantissa and a binary exponent (renormalised every 8
// factors, each factor below 4 and above 1e-30), so they neither overflow
// nor underflow at any length; the weights are then scaled by one power of
// two. O(m^2); split over `threads` workers, each weight computed alone, so
// the result does not depend on their number.
LevelledPolynomial levelled_polynomial(const std::vector<double>& f, const std::vector<double>& desired,
                                       const std::vector<double>& weight, int threads);

// p at one point (y_i exactly at a reference point): the second form.
double evaluate(const LevelledPolynomial& p, const Abscissa& at);

// p at one point by the first form in double-double (for points outside
// the bands).
double evaluate_first_form(const LevelledPolynomial& p, double x);

}  // namespace remez
