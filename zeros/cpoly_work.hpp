// Working storage and iteration stages of the complex zero finder.
//
// All polynomials are pairs of arrays (real parts, imaginary parts), highest
// power first: index 0 holds the leading coefficient, index nn-1 the
// constant term of P (nn coefficients, degree nn-1).
#pragma once

#include <array>
#include <cstdint>

#include "zeros/cpoly.hpp"
#include "zeros/cpoly_arith.hpp"

namespace zeros::detail {

inline constexpr int32_t kCapacity = kMaxDegree + 1;
using Coeffs = std::array<double, kCapacity>;

// One call's state. A call creates its own block, so calls never share it.
struct CpolyWork {
  Coeffs pr{}, pi{};            // current polynomial P
  Coeffs hr{}, hi{};            // H polynomial (degree one less than P)
  Coeffs qpr{}, qpi{};          // partial sums of the last evaluation of P
  Coeffs qhr{}, qhi{};          // partial sums of the last evaluation of H
  Coeffs shr{}, shi{};          // saved H; shr also holds coefficient moduli
  double sr = 0.0, si = 0.0;    // current shift s
  double tr = 0.0, ti = 0.0;    // current correction t
  double pvr = 0.0, pvi = 0.0;  // P(s)
  double are = 0.0;             // relative error of additions
  double mre = 0.0;             // relative error of multiplications
  double eta = 0.0;             // relative precision
  double infin = 0.0;           // largest number
  int32_t nn = 0;               // current number of coefficients of P
};

// Horner evaluation of the first `count` coefficients at s; the partial
// sums (the deflated quotient followed by the value) go to (qr, qi).
Cx horner(int32_t count, Cx s, const Coeffs& pr, const Coeffs& pi, Coeffs& qr, Coeffs& qi);

// Stage 1: H = P'/n followed by `steps` no-shift steps.
void no_shift_steps(CpolyWork& w, int32_t steps);

// Stage 2 from the shift already in (sr, si), with up to `steps` fixed-shift
// steps, handing over to stage 3. Returns true with the zero in z when a
// zero was accepted.
bool fixed_shift_steps(CpolyWork& w, int32_t steps, Cx& z);

// Stage 3 from z, at most `steps` variable-shift steps. Returns true with
// the accepted zero in z.
bool variable_shift_steps(CpolyWork& w, int32_t steps, Cx& z);

}  // namespace zeros::detail
