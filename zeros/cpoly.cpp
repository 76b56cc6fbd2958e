// Driver of the complex zero finder: input checks, zeros at the origin,
// scaling, the shift sequence for each zero, deflation and the final linear
// factor.
#include "zeros/cpoly.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "zeros/cpoly_arith.hpp"
#include "zeros/cpoly_bounds.hpp"
#include "zeros/cpoly_work.hpp"

namespace zeros {

namespace {

constexpr int32_t kNoShiftSteps = 5;
constexpr int32_t kMajorPasses = 2;
constexpr int32_t kShiftsPerPass = 9;
constexpr int32_t kFixedStepsPerShiftIndex = 10;  // shift k allows 10*k steps

// Rotation of the shift direction by 94 degrees between shifts, so that
// successive shifts are not related by a simple symmetry.
constexpr double kCosRot = -0.069756474;
constexpr double kSinRot = 0.99756405;

bool inputs_usable(std::span<const double> opr, std::span<const double> opi, int32_t degree,
                   std::span<double> zeror, std::span<double> zeroi) {
  if (degree < 1 || degree > kMaxDegree) return false;
  const auto ncoef = static_cast<std::size_t>(degree) + 1;
  const auto nzero = static_cast<std::size_t>(degree);
  if (opr.size() < ncoef || opi.size() < ncoef) return false;
  if (zeror.size() < nzero || zeroi.size() < nzero) return false;
  // A non-finite coefficient, or one whose modulus overflows, would make the
  // bound and shift iterations meaningless (the Cauchy chopping loop would
  // not end).
  for (std::size_t i = 0; i < ncoef; ++i) {
    if (!std::isfinite(opr[i]) || !std::isfinite(opi[i])) return false;
    if (!std::isfinite(detail::cmod(opr[i], opi[i]))) return false;
  }
  return true;
}

}  // namespace

bool cpoly(std::span<const double> opr, std::span<const double> opi, int32_t degree, std::span<double> zeror,
           std::span<double> zeroi) {
  using detail::Cx;
  if (!inputs_usable(opr, opi, degree, zeror, zeroi)) return true;

  const detail::ArithConstants c = detail::arith_constants();
  detail::CpolyWork w;
  w.are = c.are;
  w.mre = c.mre;
  w.eta = c.eta;
  w.infin = c.infin;
  // Shift direction; rotated before every shift, never reset within a call.
  double xx = 0.70710678;
  double yy = -xx;

  if (opr[0] == 0.0 && opi[0] == 0.0) return true;

  // Zeros at the origin, one per trailing zero coefficient. With nn
  // coefficients left, the next output position (0-based) is degree-nn+1.
  int32_t nn = degree + 1;
  while (opr[nn - 1] == 0.0 && opi[nn - 1] == 0.0) {
    zeror[degree - nn + 1] = 0.0;
    zeroi[degree - nn + 1] = 0.0;
    --nn;
  }
  if (nn == 1) return false;  // every zero is at the origin

  for (int32_t i = 0; i < nn; ++i) {
    w.pr[i] = opr[i];
    w.pi[i] = opi[i];
    w.shr[i] = detail::cmod(w.pr[i], w.pi[i]);
  }
  const auto nn_size = static_cast<std::size_t>(nn);
  const double scale = detail::scale_factor(std::span(w.shr.data(), nn_size), c);
  if (scale != 1.0) {
    for (int32_t i = 0; i < nn; ++i) {
      w.pr[i] = scale * w.pr[i];
      w.pi[i] = scale * w.pi[i];
      // The scaling rule keeps the factor 2^-72/min exactly when the largest
      // modulus times it reaches the largest number; with moduli beyond the
      // model machine's range that can leave double precision. Such a
      // polynomial cannot be iterated: no further zero is found.
      if (!std::isfinite(detail::cmod(w.pr[i], w.pi[i]))) return true;
    }
  }

  while (nn > 2) {
    w.nn = nn;
    for (int32_t i = 0; i < nn; ++i) w.shr[i] = detail::cmod(w.pr[i], w.pi[i]);
    const double bnd = detail::cauchy_lower_bound(std::span(w.shr.data(), static_cast<std::size_t>(nn)));

    bool found = false;
    Cx z{0.0, 0.0};
    for (int32_t pass = 1; pass <= kMajorPasses && !found; ++pass) {
      detail::no_shift_steps(w, kNoShiftSteps);
      for (int32_t k = 1; k <= kShiftsPerPass; ++k) {
        // Shift of modulus bnd, its direction 94 degrees on from the last.
        const double xxx = kCosRot * xx - kSinRot * yy;
        yy = kSinRot * xx + kCosRot * yy;
        xx = xxx;
        w.sr = bnd * xx;
        w.si = bnd * yy;
        if (detail::fixed_shift_steps(w, kFixedStepsPerShiftIndex * k, z)) {
          found = true;
          break;
        }
      }
    }
    if (!found) return true;  // the zeros found so far stay in place

    zeror[degree - nn + 1] = z.re;
    zeroi[degree - nn + 1] = z.im;
    // Deflate: the quotient of the accepted evaluation, one degree less.
    --nn;
    for (int32_t i = 0; i < nn; ++i) {
      w.pr[i] = w.qpr[i];
      w.pi[i] = w.qpi[i];
    }
  }

  // Final linear factor P(1) z + P(2).
  const Cx last = detail::cdivid(-w.pr[1], -w.pi[1], w.pr[0], w.pi[0], c.infin);
  // A zero beyond the double range (|P(2)/P(1)| overflows) is not found.
  if (!std::isfinite(last.re) || !std::isfinite(last.im)) return true;
  zeror[degree - 1] = last.re;
  zeroi[degree - 1] = last.im;
  return false;
}

}  // namespace zeros
