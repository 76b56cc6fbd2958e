#include "firdesign/least_squares.hpp"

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

SolveResult least_squares_taps(const std::vector<DesignBand>& bands, int32_t length, Symmetry symmetry) {
  ToeplitzSystem s = normal_equations(bands, length, symmetry);
  SolveResult r = solve_toeplitz(s.column, s.rhs);
  // Wide gaps between the bands leave eigenvalues below the rounding of
  // the matrix (functions concentrated in the gaps, which the error hardly
  // sees): the recursion then meets a non-positive prediction error. A
  // ridge of 1e-14 c(0) on the diagonal, raised tenfold at a time up to
  // 1e-8, makes it definite and moves the error by about that fraction.
  const double c0 = s.column.empty() ? 0.0 : s.column[0];
  for (double ridge = 1e-14; r.solution.empty() && c0 > 0.0 && ridge <= 1e-8; ridge *= 10.0) {
    s.column[0] = c0 * (1.0 + ridge);
    r = solve_toeplitz(s.column, s.rhs);
    if (!r.solution.empty()) r.ridge = ridge;
  }
  if (r.solution.empty()) return r;
  // The exact symmetry of the solution, kept in the stored taps.
  std::vector<double>& h = r.solution;
  const size_t size = h.size();
  for (size_t i = 0; i < size / 2; ++i) {
    const double v =
        symmetry == Symmetry::Even ? 0.5 * (h[i] + h[size - 1 - i]) : 0.5 * (h[i] - h[size - 1 - i]);
    h[i] = v;
    h[size - 1 - i] = symmetry == Symmetry::Even ? v : -v;
  }
  if (symmetry == Symmetry::Odd && size % 2 == 1) h[size / 2] = 0.0;
  return r;
}

}  // namespace firdesign
