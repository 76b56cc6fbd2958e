// The weighted minimax (equiripple) design of a linear-phase FIR filter of
// any length, in double precision: the Remez exchange in barycentric form,
// the error's extrema located on every band piece by root finding, a
// multiple exchange, and at the end the optimum bracketed between the
// levelled error at the final reference (a lower bound on the best possible
// weighted error, de la Vallee Poussin) and the largest weighted error over
// the bands (an upper bound).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace remez {

// h(n) = h(N-1-n) (types I and II, by the length's parity) or
// h(n) = -h(N-1-n) (types III and IV).
enum class Symmetry { Even, Odd };

// One band, frequencies in cycles per sample (0 to 0.5). The desired
// amplitude runs linearly from amp_lo at lo to amp_hi at hi. The weight is
// `weight` everywhere in the band, or weight / f when weight_over_f is set
// (a differentiator's relative error, with amp_lo = slope * lo and
// amp_hi = slope * hi).
struct Band {
  double lo = 0.0, hi = 0.0;
  double amp_lo = 0.0, amp_hi = 0.0;
  double weight = 1.0;
  bool weight_over_f = false;
};

struct Request {
  int32_t length = 0;  // N, 3 to 131072
  Symmetry symmetry = Symmetry::Even;
  std::vector<Band> bands;  // ascending, disjoint; 1 to 16
  // Stop as soon as the levelled error of a reference exceeds this: that
  // level is a lower bound for every filter of this length, so the length
  // is shown to miss (used by the search of the smallest length).
  double give_up_above = 1e300;
};

struct Result {
  std::vector<double> taps;   // h(0) .. h(N-1); empty when no design
  double levelled = 0.0;      // |delta| at the final reference: the lower bound
  double largest_error = 0.0; // largest weighted error over the bands: the upper bound
  int32_t iterations = 0;
  bool converged = false;     // the bracket closed within the rule's tolerance
  bool gave_up = false;       // stopped by give_up_above
  std::string failure;        // why there is no design, or why it did not converge
};

// The request's type-forced zeros (type II at 0.5, types III and IV at 0,
// type III at 0.5) against a band asking for a non-zero amplitude there are
// refused by the caller; this function assumes a valid request.
Result design(const Request& request);

}  // namespace remez
