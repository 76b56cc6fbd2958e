// The amplitude of a symmetric (linear-phase) FIR filter, for measuring
// what its taps achieve: on a grid by one transform, and exactly at any
// frequency, with the refinement of the grid's extrema and crossings.
//
// h(0..N-1) symmetric has H(f) = e^(-i pi f (N-1)) A(f) with the real
// amplitude
//   A(f) = sum_k a_k cos(w_k theta),  theta = 2 pi f,
// w_k = k (odd N: a_0 = h_c, a_k = 2 h_(c+k), c = (N-1)/2) or k + 1/2
// (even N: a_k = 2 h_(N/2+k)); |H| = |A|. Frequencies are fractions of
// the sampling frequency.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace narvok {

class TapResponse {
 public:
  // h: the taps, symmetric (h(n) = h(N-1-n)), 1 to 1025 of them.
  explicit TapResponse(std::span<const double> h);

  // The grid: points f = k / grid_size() for k = 0 .. grid_size()/2, at
  // least 8 per 1/N (the width of a lobe), so that a cubic through two
  // neighbours' values and slopes holds each lobe's peak to about 1e-4 of
  // its height.
  int32_t grid_size() const { return grid_size_; }
  int32_t last_point() const { return grid_size_ / 2; }
  double frequency(int32_t k) const { return static_cast<double>(k) / grid_size_; }
  double amplitude(int32_t k) const { return grid_a_[static_cast<std::size_t>(k)]; }
  double slope(int32_t k) const { return grid_slope_[static_cast<std::size_t>(k)]; }  // dA/df

  // A(f) and its first two derivatives in f, summed directly (the cosines
  // by rotation, taken afresh every 32 terms): to a few units of rounding
  // of sum |a_k|.
  struct Point {
    double a, slope, curvature;
  };
  Point at(double f) const;

  // An extremum of A between f0 and f1, where the slope changes sign:
  // where it lies and its value, to rounding.
  struct Extremum {
    double f, a;
  };
  Extremum extremum(double f0, double f1) const;

  // Where |A| = level between f0 and f1, on whose two sides |A| - level
  // has opposite signs and A one sign.
  double crossing(double f0, double f1, double level) const;

  // The cubic through the values and slopes at f0 and f1 (0 <= f1 - f0
  // no larger than a grid step): its extremum inside, when the slopes
  // differ in sign. An estimate within about 1e-4 of the lobe's height.
  static Extremum cubic_extremum(double f0, double a0, double s0, double f1, double a1, double s1);

 private:
  std::vector<double> coefficients_;  // a_k
  double shift_ = 0.0;                // 0 (odd N) or 1/2 (even N)
  int32_t grid_size_ = 0;
  std::vector<double> grid_a_, grid_slope_;
};

}  // namespace narvok
