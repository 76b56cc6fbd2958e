// A starting reference for the exchange from the equilibrium measure of
// the bands.
//
// The extremal points of the best approximation by polynomials of degree n
// on a union E of k intervals of x = cos 2 pi f are distributed, as n
// grows, like the equilibrium measure of E, whose density is
//   rho(x) = |q(x)| / (pi sqrt|R(x)|),  R(x) = prod (x - a_i)(x - b_i),
// with q monic of degree k - 1 and one zero in each gap, fixed by
//   integral over each gap of q(x) / sqrt|R(x)| dx = 0,
// a linear system for q's coefficients. On an interval [l, h] the change
// x = (l + h)/2 + (h - l)/2 cos(phi) takes dx / sqrt((x - l)(h - x)) to
// d(phi), so every integral has a smooth integrand in phi.
#pragma once

#include <cstddef>
#include <vector>

#include "remez/reduced_problem.hpp"

namespace remez {

// m frequencies, ascending: each band gets 1 + mu_b (m - k) of them (mu_b
// its measure), its two edges and the quantiles of the measure between.
// Empty when m is below the number of bands or a band has no width.
std::vector<double> equilibrium_reference(const ReducedProblem& problem, std::size_t m);

}  // namespace remez
