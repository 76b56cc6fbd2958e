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
//
// The amplitude A(f) of a band is the real function with
//   even symmetry: H(f) = exp(-j pi f (N-1)) A(f),
//   odd symmetry:  H(f) = j exp(-j pi f (N-1)) A(f),
// so an odd-symmetry A(f) = slope * f is a differentiator (j 2 pi f is
// d/dt), and a Hilbert transformer, -j sign(f) (the usual 90-degree phase
// shift, h(c + k) = 2 / (pi k) for odd k about the centre c), is A = -1:
// `hilbert_transformer` below builds that request. (scipy.signal.remez's
// 'hilbert' type with desired 1 gives the opposite sign, +j sign(f).)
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
  // The exchange stops when (largest_error - levelled) / largest_error is
  // below this, or after max_iterations.
  double tolerance = 1e-7;
  int32_t max_iterations = 120;
  // Threads for the O(N^2) steps (0: the processor's, at most 8); the
  // result is the same to the last bit for any number.
  int32_t threads = 0;
};

struct Result {
  std::vector<double> taps;    // h(0) .. h(N-1); empty when no design
  double levelled = 0.0;       // |delta| at the final reference: the lower bound
  double largest_error = 0.0;  // largest weighted error over the bands: the upper bound
  int32_t iterations = 0;
  bool converged = false;  // the bracket closed within 0.1 dB
  bool gave_up = false;    // stopped by give_up_above
  std::string failure;     // why there is no design, or why it did not converge
  // Non-zero when the taps are a shorter design of this many taps padded
  // with zeros at both ends (below the rounding floor of double, where the
  // exchange at the full length cannot close its bracket).
  int32_t padded_from = 0;
  // The final reference (n + 2 frequencies, ascending, n + 1 the number of
  // free coefficients), where the error alternates with size `levelled`.
  std::vector<double> reference;
};

// The bracket's width in dB: 20 log10(largest_error / levelled) (0 when
// both are 0; a large number when levelled is 0 and largest_error is not).
double bracket_db(const Result& result);

// The request's type-forced zeros (type II at 0.5, types III and IV at 0,
// type III at 0.5) against a band asking for a non-zero amplitude there are
// refused by the caller; this function assumes a valid request. A band edge
// on a forced zero (a zero amplitude there) is moved inwards by 1e-3 / N,
// where the weighted error, a trigonometric polynomial of degree below N
// times the weight, changes by less than 0.4 % of its size (Bernstein).
Result design(const Request& request);

// A Hilbert transformer, -j sign(f), over [lo, hi] (odd symmetry, A = -1
// with the convention above, weight 1).
Request hilbert_transformer(int32_t length, double lo, double hi);

// A differentiator, H(f) = j slope f, over [lo, hi] with the weight 1 / f
// (the relative error levelled).
Request differentiator(int32_t length, double lo, double hi, double slope);

// A halfband lowpass of length N = 4L - 1 (N = 3 mod 4; other lengths are
// refused in `failure`): h(c) = 1/2 at the centre c = (N-1)/2 and
// h(c + 2k) = 0 exactly for k != 0, so H is symmetric about f = 0.25: its
// passband [0, passband_edge] and stopband [0.5 - passband_edge, 0.5] have
// the same error (no weight to choose). Designed through the half-length
// problem: the type II filter g of 2L taps with amplitude 1 on
// [0, 2 passband_edge] (one band, weight 1), then h(2m) = g(m) / 2 and the
// centre 1/2, so A_h(f) = (1 + A_g(2f)) / 2. `levelled` and `largest_error`
// are h's (half of g's). passband_edge lies in (0, 0.25).
Result design_halfband(int32_t length, double passband_edge, double give_up_above = 1e300);

}  // namespace remez
