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
//
// The system's condition grows as about 20^(N df) with the widest gap df
// between bands (the functions concentrated in the gaps, which the error
// hardly sees): the taps move by that times the entries' rounding. So
// every solution is checked on the same system in double-double
// (exact_moments.hpp), its residual d - C h exact (exact_toeplitz.hpp),
// and refined where the check asks (see least_squares_taps); what the
// check estimates is reported, and a response short of kResponseAccuracy
// is warned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "firdesign/fft.hpp"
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
  double ridge = 0.0;     // the preconditioner's ridge (a fraction of c(0)), 0 for none
  double residual = 0.0;  // ||d - C h|| / ||d|| of the exact system (2-norms), h as returned
  int refinements = 0;    // the refinement steps taken
  // The estimates of the check: ||h - h*|| / ||h|| on the taps, and the
  // weighted L2 distance over the bands of h's response from the exact
  // least-squares response h*'s, relative to the desired response's.
  double tap_error = 0.0;
  double response_error = 0.0;
  bool verified() const { return !solution.empty() && response_error <= kResponseAccuracy; }
  static constexpr double kResponseAccuracy = 1e-9;
  static constexpr double kTapAccuracy = 1e-9;            // where the bands determine the taps
  static constexpr double kLeastSquaresResidual = 1e-12;  // what a refined solve reaches
  static constexpr double kNotEstimated = 1e300;          // no check could be made
};

// y = T x for the symmetric Toeplitz matrix of first column `column`, by
// embedding T in a circulant of a power-of-two size L >= 2N - 1:
// y = first N of IFFT(FFT(c_circ) FFT(x, zero-padded)), O(N log N).
class ToeplitzProduct {
 public:
  explicit ToeplitzProduct(const std::vector<double>& column);
  std::vector<double> operator()(const std::vector<double>& x) const;

 private:
  size_t size_ = 0;
  std::vector<Complex> twiddles_, spectrum_;
};

// Levinson's recursion for a symmetric positive definite Toeplitz matrix of
// first column `column`; it breaks down (and says so) when a reflection
// leaves no positive prediction error, the matrix being singular to
// working precision.
SolveResult solve_toeplitz(const std::vector<double>& column, const std::vector<double>& rhs);

// The least-squares taps, or why there are none. Levinson's solution is
// kept as it is when the check puts it within 1e-10 of the exact taps (a
// well-conditioned system); otherwise it is refined by the
// Gohberg-Semencul inverse, or solved again in double-double, or on a
// ridge where the bands leave the taps undetermined (see the .cpp), and
// `tap_error`, `response_error` say how far the result is estimated from
// the exact solution.
SolveResult least_squares_taps(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry);

}  // namespace firdesign
