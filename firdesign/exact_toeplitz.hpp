// T x to about 2^-110 of max|c| max|x| sqrt(N), for a symmetric Toeplitz
// T of double-double first column c and a double vector x, in O(N log N):
// the residuals of iterative refinement, which must be exact well beyond
// double where T is ill-conditioned.
//
// Both are cut into fixed-point slices of b bits (integers, c / 2^ec =
// sum_s C_s 2^{-s b}, x / 2^ex = sum_t X_t 2^{-t b}); each circular
// convolution of integer slices, done by the double FFT, is an integer
// below 2^53 whose computed value lies within 1/4 of it, so rounding
// recovers it exactly. b is chosen from the length so that the FFT's error
// bound, P sqrt(2) N 2^{2b} (6 log2 L + 4) u for P slice pairs summed in
// one transform, stays below 1/4. The slices of equal weight s + t are
// summed in the frequency domain, one inverse transform per weight, and
// the exact integers gathered into double-double.
#pragma once

#include <vector>

#include "dsp/error_free.hpp"
#include "firdesign/fft.hpp"

namespace firdesign {

using dsp::DoubleDouble;

class ExactToeplitzProduct {
 public:
  explicit ExactToeplitzProduct(const std::vector<DoubleDouble>& column);
  // T x; x is first rounded to the product's grid (2^-(slices b) of its
  // largest element, far below a double's last digit for every element
  // within 2^-11 of the largest), and the product is that of x as rounded.
  std::vector<DoubleDouble> operator()(std::vector<double>& x) const;

 private:
  size_t size_ = 0, length_ = 0;
  int bits_ = 0, column_exponent_ = 0, levels_ = 0, x_slices_ = 0;
  std::vector<Complex> twiddles_;
  std::vector<std::vector<Complex>> column_slices_;  // the spectra of C_1 .. C_S
};

}  // namespace firdesign
