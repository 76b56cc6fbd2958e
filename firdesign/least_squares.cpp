#include "firdesign/least_squares.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "firdesign/exact_moments.hpp"
#include "firdesign/exact_toeplitz.hpp"
#include "firdesign/linear_phase.hpp"

namespace firdesign {
namespace {

// sum over i < count of a[i + 1] b[count - 1 - i], in four partial sums.
double reversed_dot(const double* a, const double* b, size_t count) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    s0 += a[i + 1] * b[count - 1 - i];
    s1 += a[i + 2] * b[count - 2 - i];
    s2 += a[i + 3] * b[count - 3 - i];
    s3 += a[i + 4] * b[count - 4 - i];
  }
  for (; i < count; ++i) s0 += a[i + 1] * b[count - 1 - i];
  return (s0 + s1) + (s2 + s3);
}

}  // namespace

ToeplitzSystem normal_equations(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry) {
  const auto size = static_cast<size_t>(length);
  ToeplitzSystem s;
  s.column.assign(size, 0.0);
  s.rhs.assign(size, 0.0);
  const int64_t last = length - 1;
  for (const DesignBand& b : bands) {
    for (int64_t k = 0; k < length; ++k)
      s.column[static_cast<size_t>(k)] += 2.0 * b.weight * cos_moment(b.lo, b.hi, 1.0, 1.0, 2 * k);
    for (int64_t n = 0; n <= last / 2; ++n) {
      const double d = symmetry == Symmetry::Even
                           ? 2.0 * b.weight * cos_moment(b.lo, b.hi, b.amp_lo, b.amp_hi, 2 * n - last)
                           : 2.0 * b.weight * sin_moment(b.lo, b.hi, b.amp_lo, b.amp_hi, last - 2 * n);
      s.rhs[static_cast<size_t>(n)] += d;
      if (last - n != n) s.rhs[static_cast<size_t>(last - n)] += symmetry == Symmetry::Even ? d : -d;
    }
  }
  return s;
}

namespace {

// Golub and Van Loan's form: y solves the Yule-Walker system of order k,
// x the system itself; each order costs two reversed inner products and
// two updates. At the end T [1; y] = beta c(0) e_1, so the first column
// of T^{-1}, which the Gohberg-Semencul formula needs, comes free:
// [1; y] / (beta c(0)).
SolveResult levinson(const std::vector<double>& column, const std::vector<double>& rhs,
                     std::vector<double>* inverse_column) {
  SolveResult out;
  const size_t n = column.size();
  if (n == 0 || !(column[0] > 0.0)) {
    out.failure = "the normal equations are singular (no band of positive weight)";
    return out;
  }
  std::vector<double> r(n + 1, 0.0);
  for (size_t i = 1; i < n; ++i) r[i] = column[i] / column[0];
  std::vector<double> x(n, 0.0), y(n, 0.0);
  x[0] = rhs[0] / column[0];
  if (n == 1) {
    out.solution = x;
    if (inverse_column) *inverse_column = {1.0 / column[0]};
    return out;
  }
  y[0] = -r[1];
  double beta = 1.0, alpha = -r[1];
  for (size_t k = 1; k < n; ++k) {
    beta *= (1.0 - alpha) * (1.0 + alpha);
    if (!(beta > 0.0) || !std::isfinite(beta)) {
      out.failure = "the normal equations are singular to double precision at order " + std::to_string(k);
      return out;
    }
    const double mu = (rhs[k] / column[0] - reversed_dot(r.data(), x.data(), k)) / beta;
    for (size_t i = 0; i < k; ++i) x[i] += mu * y[k - 1 - i];
    x[k] = mu;
    if (k + 1 < n) {
      alpha = (-r[k + 1] - reversed_dot(r.data(), y.data(), k)) / beta;
      for (size_t i = 0, j = k - 1; i <= j; ++i, --j) {
        const double yi = y[i], yj = y[j];
        y[i] = yi + alpha * yj;
        if (i != j) y[j] = yj + alpha * yi;
        if (j == 0) break;
      }
      y[k] = alpha;
    }
  }
  for (double v : x)
    if (!std::isfinite(v)) {
      out.failure = "the normal equations gave no finite solution";
      return out;
    }
  if (inverse_column) {
    // beta as it stands is that of order n: 1 + r^T y with y of order n - 1.
    inverse_column->assign(n, 0.0);
    const double scale = 1.0 / (beta * column[0]);
    (*inverse_column)[0] = scale;
    for (size_t i = 1; i < n; ++i) (*inverse_column)[i] = y[i - 1] * scale;
  }
  out.solution = std::move(x);
  return out;
}

}  // namespace

SolveResult solve_toeplitz(const std::vector<double>& column, const std::vector<double>& rhs) {
  return levinson(column, rhs, nullptr);
}

ToeplitzProduct::ToeplitzProduct(const std::vector<double>& column) {
  const size_t n = column.size();
  size_ = power_of_two_at_least(2 * n);
  twiddles_ = fft_twiddles(size_);
  // The circulant's first column: c(0) .. c(N-1), zeros, c(N-1) .. c(1).
  spectrum_.assign(size_, Complex(0.0, 0.0));
  for (size_t i = 0; i < n; ++i) {
    spectrum_[i] = column[i];
    if (i > 0) spectrum_[size_ - i] = column[i];
  }
  fft(spectrum_, twiddles_);
}

std::vector<double> ToeplitzProduct::operator()(const std::vector<double>& x) const {
  std::vector<Complex> v(size_, Complex(0.0, 0.0));
  for (size_t i = 0; i < x.size(); ++i) v[i] = x[i];
  fft(v, twiddles_);
  for (size_t i = 0; i < size_; ++i) v[i] *= spectrum_[i];
  fft(v, twiddles_, true);
  std::vector<double> y(x.size());
  for (size_t i = 0; i < y.size(); ++i) y[i] = v[i].real();
  return y;
}

namespace {

double norm2(const std::vector<double>& v) {
  double scale = 0.0;
  for (double x : v) scale = std::max(scale, std::abs(x));
  if (!(scale > 0.0)) return 0.0;
  double sum = 0.0;
  for (double x : v) sum += (x / scale) * (x / scale);
  return scale * std::sqrt(sum);
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0.0;
  for (size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

bool all_finite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// The exact symmetry of the solution, kept in the stored taps.
void symmetrize(std::vector<double>& h, Symmetry symmetry) {
  const size_t size = h.size();
  for (size_t i = 0; i < size / 2; ++i) {
    const double v =
        symmetry == Symmetry::Even ? 0.5 * (h[i] + h[size - 1 - i]) : 0.5 * (h[i] - h[size - 1 - i]);
    h[i] = v;
    h[size - 1 - i] = symmetry == Symmetry::Even ? v : -v;
  }
  if (symmetry == Symmetry::Odd && size % 2 == 1) h[size / 2] = 0.0;
}

// T^{-1} r by the Gohberg-Semencul formula, from the first column x of
// T^{-1}: T^{-1} = (L(x) L(x)^T - L(w) L(w)^T) / x(0), L(v) the lower
// triangular Toeplitz matrix of first column v, w = (0, x(N-1), .., x(1)).
// L(v)^T r = J L(v) J r (J the reversal), so each term is two causal
// convolutions by FFT: O(N log N) for a solve that Levinson does in 2 N^2.
class GohbergSemencul {
 public:
  explicit GohbergSemencul(const std::vector<double>& x) : n_(x.size()), x0_(x.empty() ? 0.0 : x[0]) {
    size_ = power_of_two_at_least(2 * n_);
    twiddles_ = fft_twiddles(size_);
    x_.assign(size_, Complex(0.0, 0.0));
    w_.assign(size_, Complex(0.0, 0.0));
    for (size_t i = 0; i < n_; ++i) {
      x_[i] = x[i];
      if (i > 0) w_[i] = x[n_ - i];
    }
    fft(x_, twiddles_);
    fft(w_, twiddles_);
  }

  std::vector<double> operator()(const std::vector<double>& r) const {
    std::vector<Complex> jr(size_, Complex(0.0, 0.0));
    for (size_t i = 0; i < n_; ++i) jr[i] = r[n_ - 1 - i];
    fft(jr, twiddles_);
    std::vector<double> out(n_, 0.0);
    for (const auto* g : {&x_, &w_}) {
      // L(g) J L(g) J r: the inner convolution, reversed, convolved again.
      std::vector<Complex> v(size_);
      for (size_t k = 0; k < size_; ++k) v[k] = jr[k] * (*g)[k];
      fft(v, twiddles_, true);
      std::vector<Complex> u(size_, Complex(0.0, 0.0));
      for (size_t i = 0; i < n_; ++i) u[i] = v[n_ - 1 - i].real();
      fft(u, twiddles_);
      for (size_t k = 0; k < size_; ++k) u[k] *= (*g)[k];
      fft(u, twiddles_, true);
      const double sign = g == &x_ ? 1.0 : -1.0;
      for (size_t i = 0; i < n_; ++i) out[i] += sign * u[i].real() / x0_;
    }
    return out;
  }

 private:
  size_t n_ = 0, size_ = 0;
  double x0_ = 0.0;
  std::vector<Complex> twiddles_, x_, w_;
};

// Levinson's recursion in double-double on T + ridge c(0) I (entries and
// right-hand side exact to 106 bits): its error grows as kappa 1e-32
// where the double recursion's grows as kappa 1e-16, so it solves the
// systems of wide gaps (kappa up to about 1e22 to 1e-9 on the taps) that
// no refinement in double reaches. About 15 times the double recursion's
// work.
// a + m b, to about 2^-104 of the larger term (one renormalisation).
inline DoubleDouble add_product(DoubleDouble a, DoubleDouble m, DoubleDouble b) {
  const DoubleDouble p = dsp::exact_product(m.hi, b.hi);
  const DoubleDouble s = dsp::exact_sum(a.hi, p.hi);
  return dsp::renormalised(s.hi, s.lo + a.lo + p.lo + (m.hi * b.lo + m.lo * b.hi));
}

SolveResult levinson_dd(const std::vector<DoubleDouble>& column, const std::vector<DoubleDouble>& rhs,
                        double ridge) {
  SolveResult out;
  const size_t n = column.size();
  const DoubleDouble c0 = column[0] + column[0] * ridge;
  std::vector<DoubleDouble> r(n + 1), x(n), y(n);
  for (size_t i = 1; i < n; ++i) r[i] = column[i] / c0;
  // sum over i < count of a[i + 1] b[count - 1 - i], the products' rounding
  // errors and the sum's carried in a second double.
  const auto reversed = [](const DoubleDouble* a, const DoubleDouble* b, size_t count) {
    double hi = 0.0, lo = 0.0;
    for (size_t i = 0; i < count; ++i) {
      const DoubleDouble& u = a[i + 1];
      const DoubleDouble& v = b[count - 1 - i];
      const DoubleDouble p = dsp::exact_product(u.hi, v.hi);
      const DoubleDouble s = dsp::exact_sum(hi, p.hi);
      hi = s.hi;
      lo += s.lo + p.lo + (u.hi * v.lo + u.lo * v.hi);
    }
    return dsp::renormalised(hi, lo);
  };
  x[0] = rhs[0] / c0;
  if (n > 1) {
    y[0] = -r[1];
    DoubleDouble beta = 1.0, alpha = -r[1];
    for (size_t k = 1; k < n; ++k) {
      beta = beta * ((1.0 - alpha) * (1.0 + alpha));
      if (!(beta.hi > 0.0) || !std::isfinite(beta.hi)) {
        out.failure =
            "the normal equations are singular to double-double precision at order " + std::to_string(k);
        return out;
      }
      const DoubleDouble mu = (rhs[k] / c0 - reversed(r.data(), x.data(), k)) / beta;
      for (size_t i = 0; i < k; ++i) x[i] = add_product(x[i], mu, y[k - 1 - i]);
      x[k] = mu;
      if (k + 1 < n) {
        alpha = (-r[k + 1] - reversed(r.data(), y.data(), k)) / beta;
        for (size_t i = 0, j = k - 1; i <= j; ++i, --j) {
          const DoubleDouble yi = y[i], yj = y[j];
          y[i] = add_product(yi, alpha, yj);
          if (i != j) y[j] = add_product(yj, alpha, yi);
          if (j == 0) break;
        }
        y[k] = alpha;
      }
    }
  }
  out.solution.resize(n);
  for (size_t i = 0; i < n; ++i) out.solution[i] = x[i].hi + x[i].lo;
  if (!all_finite(out.solution)) {
    out.solution.clear();
    out.failure = "the normal equations gave no finite solution";
  }
  out.ridge = ridge;
  return out;
}

// Levinson on T + ridge c(0) I, the ridge raised tenfold from `ridge` up to
// 1e-8 while the recursion breaks down.
SolveResult ridged_solve(const std::vector<double>& column0, const std::vector<double>& rhs, double ridge) {
  std::vector<double> column = column0;
  const double c0 = column.empty() ? 0.0 : column[0];
  SolveResult r;
  for (; c0 > 0.0 && ridge <= 1e-8; ridge *= 10.0) {
    column[0] = c0 * (1.0 + ridge);
    r = solve_toeplitz(column, rhs);
    if (!r.solution.empty()) {
      r.ridge = ridge;
      return r;
    }
  }
  return r;
}

// A well-conditioned solve is kept as Levinson gave it when its correction
// is below this fraction of the taps; the refinement stops when a step
// gains less than half, or the correction reaches the taps' last digits.
constexpr double kKeepAsSolved = 1e-10;
constexpr double kLastDigits = 4e-16;
constexpr int kMaxFastSteps = 30;
constexpr int kMaxLevinsonSteps = 3;
constexpr double kPreconditionerRidge = 1e-12;
// The longest system solved in double-double (each solve about 1.5 s at
// this length, two to eight of them as the ridge is raised).
constexpr int32_t kLongestDoubleDoubleSolve = 12000;
constexpr double kDoubleDoubleRidge = 1e-28;
constexpr double kLargestDoubleDoubleRidge = 1e-20;
constexpr double kConsistentResidual = 1e-15;
constexpr double kConsistentCorrection = 1e-2;
constexpr double kSelfConsistent = 1e-6;
constexpr double kInconsistentResidual = 1e-11;

// 2 sum_b W_b int_b D^2 df: the weighted energy of the desired response
// over the whole circle, the scale of the response error.
double desired_energy(const std::vector<DesignBand>& bands) {
  double e = 0.0;
  for (const DesignBand& b : bands)
    e += 2.0 * b.weight * (b.hi - b.lo) * (b.amp_lo * b.amp_lo + b.amp_lo * b.amp_hi + b.amp_hi * b.amp_hi) /
         3.0;
  return e;
}

}  // namespace

SolveResult least_squares_taps(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry) {
  const ToeplitzSystem s = normal_equations(bands, length, symmetry);
  std::vector<double> inverse_column;
  SolveResult first = levinson(s.column, s.rhs, &inverse_column);
  if (s.column.empty() || !(s.column[0] > 0.0)) return first;

  // The check: the residual of the exact system (double-double entries,
  // exact products), r = d - T h, and the correction delta = M^{-1} r that
  // a solver M gives for it. Then ||delta|| estimates the taps' error and
  // r . delta ~ e^T T e, the weighted squared distance of the response
  // over the bands from the exact least-squares response.
  const ExactSystem exact = exact_normal_equations(bands, length, symmetry);
  const ExactToeplitzProduct product(exact.column);
  double rhs_norm = 0.0;
  {
    std::vector<double> d(exact.rhs.size());
    for (size_t i = 0; i < d.size(); ++i) d[i] = exact.rhs[i].hi;
    rhs_norm = norm2(d);
  }
  const double energy = desired_energy(bands);
  // The residual of h, h first rounded to the product's grid.
  const auto residual_of = [&](std::vector<double>& h) {
    const std::vector<DoubleDouble> th = product(h);
    std::vector<double> r(h.size());
    for (size_t i = 0; i < r.size(); ++i) {
      const DoubleDouble v = exact.rhs[i] - th[i];
      r[i] = v.hi + v.lo;
    }
    return r;
  };
  struct Step {
    std::vector<double> h, residual, correction;
    double tap_error = 1e300, response_error = 1e300, relative_residual = 1e300;
  };
  const auto assess = [&](Step& st, const std::vector<double>& correction) {
    st.correction = correction;
    const double h_norm = norm2(st.h);
    st.tap_error = h_norm > 0.0 ? norm2(correction) / h_norm : norm2(correction);
    const double energy_error = std::abs(dot(st.residual, correction));
    st.response_error = energy > 0.0 ? std::sqrt(energy_error / energy) : std::sqrt(energy_error);
    st.relative_residual = rhs_norm > 0.0 ? norm2(st.residual) / rhs_norm : norm2(st.residual);
    if (!all_finite(correction) || !std::isfinite(st.tap_error) || !std::isfinite(st.response_error))
      st.tap_error = st.response_error = 1e300;
  };
  const auto result_of = [&](const Step& st, double ridge, int refinements) {
    SolveResult r;
    r.solution = st.h;
    r.residual = st.relative_residual;
    r.tap_error = st.tap_error;
    r.response_error = st.response_error;
    r.ridge = ridge;
    r.refinements = refinements;
    return r;
  };

  std::optional<GohbergSemencul> fast;
  if (!first.solution.empty() && all_finite(inverse_column)) fast.emplace(inverse_column);
  Step best;
  int best_refinements = 0;
  if (!first.solution.empty() && fast) {
    symmetrize(first.solution, symmetry);
    Step st;
    st.h = first.solution;
    st.residual = residual_of(st.h);
    assess(st, (*fast)(st.residual));
    // Well conditioned: Levinson's taps as they are.
    if (st.tap_error <= kKeepAsSolved) {
      SolveResult r = result_of(st, 0.0, 0);
      r.solution = first.solution;
      return r;
    }
    // Refinement with the fast solve, h <- h + GS(r): it contracts by
    // about kappa^2 u, so it carries the moderately ill-conditioned
    // systems to the last digits at O(N log N) a step.
    best = st;
    for (int k = 1; k <= kMaxFastSteps; ++k) {
      Step next;
      next.h = st.h;
      for (size_t i = 0; i < next.h.size(); ++i) next.h[i] += st.correction[i];
      symmetrize(next.h, symmetry);
      next.residual = residual_of(next.h);
      assess(next, (*fast)(next.residual));
      const bool gained = next.tap_error < 0.5 * st.tap_error;
      if (next.tap_error < best.tap_error) best = next, best_refinements = k;
      if (!gained || next.tap_error <= kLastDigits) break;
      st = std::move(next);
    }
    if (best.tap_error <= kLastDigits * 16.0) return result_of(best, 0.0, best_refinements);
  }

  // A system beyond the fast solve: functions concentrated in the gaps
  // between bands, which the error hardly sees, have eigenvalues near or
  // below the rounding of T in double. It is solved on T + ridge c(0) I,
  // then corrected by the same solve of the exact residual: above the
  // ridge, the correction takes the ridge's own bias (ridge / lambda) down
  // to its square; below it, the ridge damps the components the bands
  // leave undetermined (they would take whatever the rounding gives them:
  // a bump in a gap). The correction is blind to those: they may hold up
  // to ridge c(0) ||h*||^2 of the response's energy (h_ridge minimises the
  // error plus ridge c(0) ||h||^2), the bound taken with ||h||.
  struct Ridged {
    Step step;
    double ridge = 0.0, seen = 0.0, blind = 0.0;
    int refinements = 0;
  };
  const auto finish = [&](Ridged& r) {
    r.seen = r.step.response_error;
    r.blind = energy > 0.0 ? std::sqrt(r.ridge * exact.column[0].hi / energy) * norm2(r.step.h) : 0.0;
    r.step.response_error = std::hypot(r.seen, r.blind);
  };
  // Levinson in double-double on the exact entries (a ridge of 1e-28 and
  // more), for the lengths where its 15-fold work stays near a second.
  // `corrected` false: the plain solve, for the comparison below (its
  // uncorrected bias above the ridge only adds to the distance).
  const auto double_double_solution = [&](double ridge, bool corrected) -> std::optional<Ridged> {
    const SolveResult m = levinson_dd(exact.column, exact.rhs, ridge);
    if (m.solution.empty()) return std::nullopt;
    Ridged out;
    Step& st = out.step;
    st.h = m.solution;
    symmetrize(st.h, symmetry);
    if (!corrected) return out;
    st.residual = residual_of(st.h);
    // A recursion whose rounding grew past the ridge leaves a residual far
    // above any consistent solve's: no correction is worth its cost.
    if (ridge < kLargestDoubleDoubleRidge && rhs_norm > 0.0 &&
        norm2(st.residual) > kInconsistentResidual * rhs_norm)
      return std::nullopt;
    const std::vector<DoubleDouble> r(st.residual.begin(), st.residual.end());
    const SolveResult c = levinson_dd(exact.column, r, ridge);
    if (c.solution.empty()) return std::nullopt;
    assess(st, c.solution);
    for (size_t i = 0; i < st.h.size(); ++i) st.h[i] += c.solution[i];
    symmetrize(st.h, symmetry);
    if (!all_finite(st.h)) return std::nullopt;
    st.residual = residual_of(st.h);
    st.relative_residual = rhs_norm > 0.0 ? norm2(st.residual) / rhs_norm : norm2(st.residual);
    out.ridge = ridge;
    out.refinements = 1;
    finish(out);
    return out;
  };
  // Longer: Levinson in double on T + ridge c(0) I (1e-12 and more), the
  // refinement h <- h + M^{-1} (d - T h) with the exact residual; the
  // components of eigenvalue lambda >> ridge converge as (ridge / lambda)^k.
  const auto double_solution = [&](double ridge) -> std::optional<Ridged> {
    const SolveResult m = ridged_solve(s.column, s.rhs, ridge);
    if (m.solution.empty()) return std::nullopt;
    ridge = m.ridge;
    Step st;
    st.h = m.solution;
    symmetrize(st.h, symmetry);
    st.residual = residual_of(st.h);
    std::optional<Ridged> found;
    for (int k = 0; k <= kMaxLevinsonSteps; ++k) {
      const SolveResult step = ridged_solve(s.column, st.residual, ridge);
      if (step.solution.empty()) break;
      ridge = step.ridge;
      assess(st, step.solution);
      if (!found || st.relative_residual < found->step.relative_residual) {
        found = Ridged{st, ridge, 0.0, 0.0, k};
        finish(*found);
      }
      if (k == kMaxLevinsonSteps || st.tap_error <= kLastDigits) break;
      Step next;
      next.h = st.h;
      for (size_t i = 0; i < next.h.size(); ++i) next.h[i] += st.correction[i];
      symmetrize(next.h, symmetry);
      if (!all_finite(next.h)) break;
      next.residual = residual_of(next.h);
      if (norm2(next.residual) > norm2(st.residual)) {
        // The step grew the residual: the solve of M is too inexact at
        // this ridge. Stay, with a ridge ten times larger.
        if (ridge >= 1e-8) break;
        ridge *= 10.0;
        continue;
      }
      st = std::move(next);
    }
    return found;
  };
  // The weighted distance of two responses over the bands, relative to the
  // desired one's: sqrt((a - b)^T T (a - b) / energy), the product exact.
  const auto response_distance = [&](const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> delta(a.size());
    for (size_t i = 0; i < a.size(); ++i) delta[i] = a[i] - b[i];
    const std::vector<DoubleDouble> t = product(delta);
    double q = 0.0;
    for (size_t i = 0; i < delta.size(); ++i) q += delta[i] * (t[i].hi + t[i].lo);
    return energy > 0.0 ? std::sqrt(std::abs(q) / energy) : 0.0;
  };
  const bool in_double_double = length <= kLongestDoubleDoubleSolve;
  // A ridge is kept when its corrected solve is consistent: its correction
  // below a millionth of the taps, or its residual at the rounding of the
  // right-hand side and its correction below a hundredth. A long system of
  // very wide gaps grows the recursion's rounding past a small ridge (a
  // bump of 100 and more in a gap at 4,000 taps, N df = 40, and 1e-24);
  // the ridge is raised a hundredfold up to 1e-20.
  std::optional<Ridged> solved;
  for (double ridge = in_double_double ? kDoubleDoubleRidge : kPreconditionerRidge; ridge <= 1e-8;
       ridge *= 100.0) {
    std::optional<Ridged> r = in_double_double ? double_double_solution(ridge, true) : double_solution(ridge);
    if (!r) continue;
    const bool consistent =
        r->step.tap_error <= kSelfConsistent ||
        (r->step.relative_residual <= kConsistentResidual && r->step.tap_error <= kConsistentCorrection);
    if (!solved || r->step.response_error < solved->step.response_error) solved = std::move(r);
    if (consistent || !in_double_double || ridge >= kLargestDoubleDoubleRidge) break;
  }
  if (solved && solved->step.response_error > SolveResult::kResponseAccuracy) {
    // The blind bound is loose where the taps are large: the same design
    // at a ridge 100 times larger moves the response by the excess's
    // growth, which goes as the ridge (the distance as its square root),
    // so h's own distance is about a ninth of theirs.
    const double larger = 100.0 * solved->ridge;
    const std::optional<Ridged> other =
        in_double_double ? double_double_solution(larger, false) : double_solution(larger);
    if (other) {
      const double estimate = response_distance(solved->step.h, other->step.h) / 9.0;
      solved->step.response_error = std::hypot(solved->seen, std::min(solved->blind, estimate));
    }
  }
  if (solved && (best.h.empty() || solved->step.response_error <= best.response_error))
    return result_of(solved->step, solved->ridge, solved->refinements);
  if (!best.h.empty()) return result_of(best, 0.0, best_refinements);
  // Levinson's taps, unchecked: no estimate says how far they are.
  first.tap_error = first.response_error = SolveResult::kNotEstimated;
  return first;
}

}  // namespace firdesign
