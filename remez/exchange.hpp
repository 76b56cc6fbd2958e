// One step of the exchange: the error of the trial polynomial on a dense
// grid, its local extrema refined on each band, and the next reference.
#pragma once

#include <cstdint>
#include <vector>

#include "remez/reduced_problem.hpp"
#include "remez/transforms.hpp"

namespace remez {

// P(theta) = sum_j c_j cos(j theta), theta = 2 pi f, on the grid
// theta_k = pi k / K (f_k = k / 2K), K a power of two >= 12 (n + 1), with
// its first nine derivatives, P^(d)(theta_k) h^d / d!,
// h = pi / K. Between grid points P(theta_k + s h) is the Taylor sum in s,
// |s| <= 1/2, with a remainder below (n h / 2)^10 / 10! max|P| <=
// (pi / 24)^10 / 10! max|P|, 4e-16 max|P|, by Bernstein's inequality
// |P^(10)| <= n^10 max|P|: every value is as good as an exact evaluation,
// at any n, for O(1) work. Five complex FFTs of length 2K (a cosine and a
// sine sum each). Up to degree 160 the grid is coarser, K >= 4 (n + 1),
// with twelve terms (six FFTs of half the length), the bound
// (pi / 8)^12 / 12! max|P| = 2.8e-14 max|P|: when that is above a
// billionth of the levelled error the grid holds P alone (one FFT) and P
// between grid points comes from Clenshaw's recurrence, O(n).
class DenseGrid {
 public:
  DenseGrid(int32_t degree);
  std::size_t intervals() const { return k_; }
  // `accuracy`: the error P's values may have; on a short grid the Taylor
  // sums are used only when their bound is below it.
  void set_polynomial(const std::vector<double>& c, double accuracy);
  double value(double f) const;  // P at f, from the nearest grid point
  bool clenshaw() const { return terms_ < full_terms_; }
  bool short_grid() const { return short_; }
  static constexpr int max_terms = 12;

 private:
  std::size_t k_;
  bool short_;
  int full_terms_;  // 12 on a short grid, 10 on a long one
  int terms_;
  Fft fft_;
  std::vector<double> coefficients_;
  std::vector<double> packed_;  // P^(d)(theta_k) h^d / d! at k * full_terms_ + d
  std::vector<Complex> work_;
};

struct Extremum {
  double f, error;
};

// The weighted error Wt (Dt - P) at f of band b.
double weighted_error(const ReducedProblem& problem, const ReducedBand& band, const DenseGrid& grid,
                      double f);

// Wt and Dt at every grid point f_k = k / 2K of a band (lo <= f_k <= hi),
// computed once per design: the grid does not move between exchanges
// (empty on a long grid, where folded() is called instead).
struct GridFolding {
  std::vector<const ReducedBand*> band;  // the band of f_k, or null
  std::vector<Folded> at;
};
GridFolding fold_on_grid(const ReducedProblem& problem, const DenseGrid& grid);

// Every local extremum of the error on every band (the band edges when
// the error is largest there), each refined to the maximum of |E| between
// its neighbouring samples; ascending in f. The samples are the grid and
// the current reference, where the error alternates: every lobe of the
// error holds a reference point, so no lobe narrower than the grid (they
// crowd at the edges) goes unseen.
std::vector<Extremum> local_extrema(const ReducedProblem& problem, const DenseGrid& grid,
                                    const GridFolding& folding, const std::vector<double>& reference,
                                    int threads);

// The weighted error at f of the polynomial with exactly the cosine
// coefficients c, summed in double-double.
double near_floor_error(const ReducedProblem& problem, const ReducedBand& band, const std::vector<double>& c,
                        double f);

// The same for the polynomial with exactly the cosine coefficients c, every
// sample's error summed in double-double (near_floor_error), on the grid of
// `intervals` (DenseGrid's) and the reference. Near the rounding floor the
// grid's values carry noise of about 3e-16 of max|P| (and a plateau of
// equal doubles where P is near 1): a few times the levelled error there,
// so they would follow noise. O(n) a sample.
std::vector<Extremum> near_floor_extrema(const ReducedProblem& problem, const std::vector<double>& c,
                                         std::size_t intervals, const std::vector<double>& reference,
                                         int threads);

// The next reference of m points from the extrema: neighbours of one sign
// keep the larger; while more than m remain, the smallest goes with the
// smaller of its neighbours (which would share its sign), or the smaller
// end when one too many is left. Empty when fewer than m alternate.
std::vector<Extremum> next_reference(std::vector<Extremum> extrema, std::size_t m);

}  // namespace remez
