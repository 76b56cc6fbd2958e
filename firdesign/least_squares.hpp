// The weighted least-squares linear-phase filter: the taps that minimise
//   sum over the bands of W_b int_band (A(f) - D(f))^2 df
// for each of the four types, exactly.
//
// Over the whole circle, with the desired response e^{-j 2 pi f M} D(|f|)
// (even symmetry) or j sign(f) e^{-j 2 pi f M} D(|f|) (odd), the normal
// equations in the taps themselves are one symmetric Toeplitz system,
//   sum_k c(n - k) h(k) = d(n),  c(m) = 2 sum_b W_b int_b cos(2 pi m f) df,
// d(n) = 2 sum_b W_b int_b D(f) cos(2 pi f (n - M)) df (even) or
// sin(2 pi f (M - n)) (odd); its unique solution has the symmetry asked.
// Every entry is a closed-form integral (linear_phase.hpp), and Levinson's
// recursion solves the system in 2 N^2 multiply-adds and O(N) memory (the
// Toeplitz-plus-Hankel form of the cosine basis is the same system folded).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "firdesign/request.hpp"

namespace firdesign {

struct ToeplitzSystem {
  std::vector<double> column;  // c(0) .. c(N-1)
  std::vector<double> rhs;     // d(0) .. d(N-1)
};

ToeplitzSystem normal_equations(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry);

struct SolveResult {
  std::vector<double> solution;  // empty when the recursion broke down
  std::string failure;
  double ridge = 0.0;  // the ridge added to the diagonal (a fraction of c(0)), 0 for none
};

// Levinson's recursion for a symmetric positive definite Toeplitz matrix of
// first column `column`; it breaks down (and says so) when a reflection
// leaves no positive prediction error, the matrix being singular to
// working precision.
SolveResult solve_toeplitz(const std::vector<double>& column, const std::vector<double>& rhs);

// The least-squares taps, or why there are none; a system singular to
// working precision is solved with the smallest ridge that makes it definite.
SolveResult least_squares_taps(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry);

}  // namespace firdesign
