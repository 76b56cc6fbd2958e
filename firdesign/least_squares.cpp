#include "firdesign/least_squares.hpp"

#include <algorithm>
#include <cmath>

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

// Golub and Van Loan's form: y solves the Yule-Walker system of order k,
// x the system itself; each order costs two reversed inner products and
// two updates.
SolveResult solve_toeplitz(const std::vector<double>& column, const std::vector<double>& rhs) {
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
  out.solution = std::move(x);
  return out;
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

// Levinson on T + ridge c(0) I, the ridge raised tenfold from `ridge` up to
// 1e-8 while the recursion breaks down.
SolveResult ridged_solve(const ToeplitzSystem& s, const std::vector<double>& rhs, double ridge) {
  std::vector<double> column = s.column;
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

// The residual refinements at most, each one Levinson solve (2 N^2) and
// one FFT product; the preconditioner's ridge.
constexpr int kMaxRefinements = 8;
constexpr double kPreconditionerRidge = 1e-12;

}  // namespace

SolveResult least_squares_taps(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry) {
  const ToeplitzSystem s = normal_equations(bands, length, symmetry);
  SolveResult r = solve_toeplitz(s.column, s.rhs);
  if (s.column.empty() || !(s.column[0] > 0.0)) return r;
  const ToeplitzProduct product(s.column);
  const double rhs_norm = norm2(s.rhs);
  const auto relative_residual = [&](const std::vector<double>& h, std::vector<double>* residual) {
    std::vector<double> res = product(h);
    for (size_t i = 0; i < res.size(); ++i) res[i] = s.rhs[i] - res[i];
    const double rho = rhs_norm > 0.0 ? norm2(res) / rhs_norm : norm2(res);
    if (residual) *residual = std::move(res);
    return std::isfinite(rho) ? rho : 1e300;
  };
  if (!r.solution.empty()) {
    symmetrize(r.solution, symmetry);
    r.residual = relative_residual(r.solution, nullptr);
    if (r.verified()) return r;  // well conditioned: Levinson's taps as they are
  }
  // An ill-conditioned system (functions concentrated in the gaps between
  // bands, which the error hardly sees, have eigenvalues near or below the
  // rounding of T): the plain recursion's error is amplified along those
  // eigenvectors, and may even break down. Iterative refinement with
  // M = T + 1e-12 c(0) I, h <- h + M^{-1} (d - T h), the residual taken with
  // the exact T: the components of eigenvalue lambda >> ridge converge as
  // (ridge / lambda)^k, those far below it stay small (each step adds at
  // most ridge^{-1} of their residual), so the taps solve the system to
  // working precision without an arbitrary large component in the gaps.
  SolveResult best = r;
  if (best.solution.empty()) best.residual = 1e300;
  SolveResult m = ridged_solve(s, s.rhs, kPreconditionerRidge);
  if (m.solution.empty()) return best.solution.empty() ? m : best;
  std::vector<double> h = std::move(m.solution), residual;
  double ridge = m.ridge, previous = 1e300;
  for (int k = 0;; ++k) {
    symmetrize(h, symmetry);
    double rho = relative_residual(h, &residual);
    const bool finite = std::all_of(h.begin(), h.end(), [](double v) { return std::isfinite(v); });
    if (finite && rho < best.residual) {
      best.solution = h;
      best.residual = rho;
      best.ridge = ridge;
      best.refinements = k;
      best.failure.clear();
    }
    if (rho <= SolveResult::kLeastSquaresResidual || k >= kMaxRefinements) break;
    if (!finite || rho > previous) {
      // The step grew the residual: the solve of M itself is too inexact
      // at this ridge. Back to the best taps, with a ridge ten times larger.
      if (ridge >= 1e-8 || best.solution.empty()) break;
      ridge *= 10.0;
      h = best.solution;
      rho = relative_residual(h, &residual);
    }
    previous = rho;
    const SolveResult step = ridged_solve(s, residual, ridge);
    if (step.solution.empty()) break;
    ridge = step.ridge;
    for (size_t i = 0; i < h.size(); ++i) h[i] += step.solution[i];
  }
  return best;
}

}  // namespace firdesign
