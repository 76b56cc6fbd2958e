// The three iteration stages. Each H polynomial is the next term of the
// sequence H_{k+1}(z) = (P(z) - P(s)/H_k(s) * H_k(z)) / (z - s), which keeps
// the leading coefficient of P and, repeated, leaves H dominated by
// P(z)/(z - z1) for the zero z1 nearest to the shift s; then t = -P(s)/H(s)
// is a Newton-like correction of s towards z1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "zeros/cpoly_bounds.hpp"
#include "zeros/cpoly_work.hpp"

namespace zeros::detail {

Cx horner(int32_t count, Cx s, const Coeffs& pr, const Coeffs& pi, Coeffs& qr, Coeffs& qi) {
  double pvr = pr[0];
  double pvi = pi[0];
  qr[0] = pvr;
  qi[0] = pvi;
  for (int32_t i = 1; i < count; ++i) {
    const double t = pvr * s.re - pvi * s.im + pr[i];
    pvi = pvr * s.im + pvi * s.re + pi[i];
    pvr = t;
    qr[i] = pvr;
    qi[i] = pvi;
  }
  return {pvr, pvi};
}

namespace {

// Evaluates H at s and sets t = -P(s)/H(s). Returns true when H(s) is
// essentially zero (relative to H's constant term); t is then 0.
bool calc_correction(CpolyWork& w) {
  const int32_t n = w.nn - 1;  // number of coefficients of H
  const Cx hv = horner(n, {w.sr, w.si}, w.hr, w.hi, w.qhr, w.qhi);
  const bool h_zero = cmod(hv.re, hv.im) <= w.are * 10.0 * cmod(w.hr[n - 1], w.hi[n - 1]);
  if (h_zero) {
    w.tr = 0.0;
    w.ti = 0.0;
  } else {
    const Cx t = cdivid(-w.pvr, -w.pvi, hv.re, hv.im, w.infin);
    w.tr = t.re;
    w.ti = t.im;
  }
  return h_zero;
}

// Next H from the quotients of the last evaluations of P and H:
// H <- t*QH + QP, shifted one place (index j of H takes QH[j-1]).
// When H(s) was essentially zero, H <- z*QH instead (t is not usable).
void next_h(CpolyWork& w, bool h_zero) {
  const int32_t n = w.nn - 1;
  if (!h_zero) {
    for (int32_t j = 1; j < n; ++j) {
      const double t1 = w.qhr[j - 1];
      const double t2 = w.qhi[j - 1];
      w.hr[j] = w.tr * t1 - w.ti * t2 + w.qpr[j];
      w.hi[j] = w.tr * t2 + w.ti * t1 + w.qpi[j];
    }
    w.hr[0] = w.qpr[0];
    w.hi[0] = w.qpi[0];
  } else {
    for (int32_t j = 1; j < n; ++j) {
      w.hr[j] = w.qhr[j - 1];
      w.hi[j] = w.qhi[j - 1];
    }
    w.hr[0] = 0.0;
    w.hi[0] = 0.0;
  }
}

}  // namespace

void no_shift_steps(CpolyWork& w, int32_t steps) {
  const int32_t nn = w.nn;
  const int32_t n = nn - 1;  // degree of P, number of coefficients of H
  // H = P'/n: coefficient i (power n-i) is (n-i)/n times that of P.
  for (int32_t i = 0; i < n; ++i) {
    const auto xni = static_cast<double>(n - i);
    w.hr[i] = xni * w.pr[i] / static_cast<double>(n);
    w.hi[i] = xni * w.pi[i] / static_cast<double>(n);
  }
  for (int32_t step = 0; step < steps; ++step) {
    // Shift s = 0: t = -P(0)/H(0) uses the constant terms directly.
    if (cmod(w.hr[n - 1], w.hi[n - 1]) > w.eta * 10.0 * cmod(w.pr[n - 1], w.pi[n - 1])) {
      const Cx t = cdivid(-w.pr[nn - 1], -w.pi[nn - 1], w.hr[n - 1], w.hi[n - 1], w.infin);
      // Going downwards, hr[j-1] is still the old coefficient.
      for (int32_t j = n - 1; j >= 1; --j) {
        const double t1 = w.hr[j - 1];
        const double t2 = w.hi[j - 1];
        w.hr[j] = t.re * t1 - t.im * t2 + w.pr[j];
        w.hi[j] = t.re * t2 + t.im * t1 + w.pi[j];
      }
      w.hr[0] = w.pr[0];
      w.hi[0] = w.pi[0];
    } else {
      // The constant term of H is essentially zero: H <- z*H.
      for (int32_t j = n - 1; j >= 1; --j) {
        w.hr[j] = w.hr[j - 1];
        w.hi[j] = w.hi[j - 1];
      }
      w.hr[0] = 0.0;
      w.hi[0] = 0.0;
    }
  }
}

bool fixed_shift_steps(CpolyWork& w, int32_t steps, Cx& z) {
  const int32_t n = w.nn - 1;
  Cx pv = horner(w.nn, {w.sr, w.si}, w.pr, w.pi, w.qpr, w.qpi);
  w.pvr = pv.re;
  w.pvi = pv.im;
  bool test = true;     // weak convergence test still allowed for this shift
  bool passed = false;  // the test passed on the previous step
  bool h_zero = calc_correction(w);
  for (int32_t j = 1; j <= steps; ++j) {
    const double otr = w.tr;
    const double oti = w.ti;
    next_h(w, h_zero);
    h_zero = calc_correction(w);
    z = {w.sr + w.tr, w.si + w.ti};
    if (h_zero || !test || j == steps) continue;
    // Weak convergence: the corrections settle relative to the iterate.
    if (cmod(w.tr - otr, w.ti - oti) >= 0.5 * cmod(z.re, z.im)) {
      passed = false;
      continue;
    }
    if (!passed) {
      passed = true;
      continue;
    }
    // Passed twice in a row: try stage 3, keeping H and s to fall back on.
    for (int32_t i = 0; i < n; ++i) {
      w.shr[i] = w.hr[i];
      w.shi[i] = w.hi[i];
    }
    const double svsr = w.sr;
    const double svsi = w.si;
    if (variable_shift_steps(w, 10, z)) return true;
    // Stage 3 failed: no more testing for this shift; restore H, s, P(s), t.
    test = false;
    for (int32_t i = 0; i < n; ++i) {
      w.hr[i] = w.shr[i];
      w.hi[i] = w.shi[i];
    }
    w.sr = svsr;
    w.si = svsi;
    pv = horner(w.nn, {w.sr, w.si}, w.pr, w.pi, w.qpr, w.qpi);
    w.pvr = pv.re;
    w.pvi = pv.im;
    h_zero = calc_correction(w);
  }
  // One more attempt from the last fixed-shift iterate.
  return variable_shift_steps(w, 10, z);
}

bool variable_shift_steps(CpolyWork& w, int32_t steps, Cx& z) {
  bool stalled_once = false;
  double omp = 0.0;  // reference value of |P(s)|
  // Relative step of the last iteration; 1 (no stall) until a step is made.
  double relstp = 1.0;
  w.sr = z.re;
  w.si = z.im;
  for (int32_t i = 1; i <= steps; ++i) {
    const Cx pv = horner(w.nn, {w.sr, w.si}, w.pr, w.pi, w.qpr, w.qpi);
    w.pvr = pv.re;
    w.pvi = pv.im;
    const double mp = cmod(w.pvr, w.pvi);
    const double ms = cmod(w.sr, w.si);
    const auto count = static_cast<std::size_t>(w.nn);
    // |P(s)| within the rounding noise of its own evaluation: accept s.
    if (mp <= 20.0 * horner_error_bound(std::span(w.qpr.data(), count), std::span(w.qpi.data(), count), ms,
                                        mp, w.are, w.mre)) {
      z = {w.sr, w.si};
      return true;
    }
    bool skip_reference = false;
    if (i != 1) {
      if (!stalled_once && mp >= omp && relstp < 0.05) {
        // Stalled, probably in a cluster of zeros: move the shift a little
        // and make 5 fixed-shift steps so that one zero dominates.
        stalled_once = true;
        const double tp = relstp < w.eta ? w.eta : relstp;
        const double r1 = std::sqrt(tp);
        const double r2 = w.sr * (r1 + 1.0) - w.si * r1;
        w.si = w.sr * r1 + w.si * (r1 + 1.0);
        w.sr = r2;
        const Cx pv2 = horner(w.nn, {w.sr, w.si}, w.pr, w.pi, w.qpr, w.qpi);
        w.pvr = pv2.re;
        w.pvi = pv2.im;
        for (int32_t k = 0; k < 5; ++k) {
          const bool h_zero = calc_correction(w);
          next_h(w, h_zero);
        }
        omp = w.infin;
        skip_reference = true;
      } else if (mp * 0.1 > omp) {
        // |P(s)| grew by more than a factor of 10: give up.
        return false;
      }
    }
    if (!skip_reference) omp = mp;
    // Next iterate.
    bool h_zero = calc_correction(w);
    next_h(w, h_zero);
    h_zero = calc_correction(w);
    if (!h_zero) {
      // |s| is zero only when the iterate sits at the origin; the relative
      // step is then treated as large.
      const double ms_now = cmod(w.sr, w.si);
      relstp = ms_now > 0.0 ? cmod(w.tr, w.ti) / ms_now : 1.0;
      w.sr = w.sr + w.tr;
      w.si = w.si + w.ti;
    }
  }
  return false;
}

}  // namespace zeros::detail
