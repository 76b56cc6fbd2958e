// A linear-phase design reduced to a cosine polynomial.
//
// The amplitude of each type is A(f) = Q(f) P(cos 2 pi f) with P of degree n:
//   type I   (N odd,  even): Q = 1,          n = (N - 1) / 2
//   type II  (N even, even): Q = cos(pi f),  n = N / 2 - 1
//   type III (N odd,  odd):  Q = sin(2 pi f), n = (N - 3) / 2
//   type IV  (N even, odd):  Q = sin(pi f),  n = N / 2 - 1
// so W (D - A) = Wt (Dt - P) with Wt = W Q and Dt = D / Q: the minimax
// problem for P on the bands with these folded into weight and desired.
#pragma once

#include <cstdint>
#include <vector>

#include "remez/equiripple.hpp"

namespace remez {

enum class FilterType { I, II, III, IV };

struct ReducedBand {
  double lo, hi;  // after moving an edge off a zero of Wt
  Band band;      // as requested
  // Wt vanishes at the requested edge (a type's forced zero): the error
  // has no extremum there, and the points near it thin out.
  bool vanishing_lo = false, vanishing_hi = false;
};

struct ReducedProblem {
  FilterType type;
  int32_t length;
  int32_t degree;  // n
  std::vector<ReducedBand> bands;
};

ReducedProblem reduce(const Request& request);

// Wt and Dt of band b at f (in [lo, hi] of that band), with the limits
// where Q and f vanish together (weight / f on types III and IV at f = 0).
struct Folded {
  double weight, desired;
};
Folded folded(const ReducedProblem& problem, const ReducedBand& band, double f);

// The taps h(0) .. h(N-1) of A = Q P for P = sum_j c_j cos(2 pi j f),
// exactly symmetric or antisymmetric.
std::vector<double> taps_from_cosines(const ReducedProblem& problem, const std::vector<double>& c);

}  // namespace remez
