#include "remez/equilibrium.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace remez {

namespace {

constexpr double pi = std::numbers::pi;

struct Interval {
  double lo, hi;  // in x, lo < hi
};

// q(x) / sqrt(prod over the endpoints not of interval `own` of |x - e|):
// the integrand after the change of variable on that interval.
double integrand(const std::vector<Interval>& in, std::size_t own, const std::vector<double>& q, double x) {
  double value = 0.0;
  for (std::size_t l = q.size(); l-- > 0;) value = value * x + q[l];
  double r = 1.0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (i == own) continue;
    r *= std::fabs(x - in[i].lo) * std::fabs(x - in[i].hi);
  }
  return value / std::sqrt(r);
}

// The same across a gap (lo, hi): the endpoints other than these two.
double gap_integrand(const std::vector<Interval>& in, std::size_t gap, double x, std::size_t power) {
  double r = 1.0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (i != gap) r *= std::fabs(x - in[i].hi);
    if (i != gap + 1) r *= std::fabs(x - in[i].lo);
  }
  double x_power = 1.0;
  for (std::size_t p = 0; p < power; ++p) x_power *= x;
  return x_power / std::sqrt(r);
}

// Solves a x = b in place by Gaussian elimination with partial pivoting.
std::vector<double> solve(std::vector<std::vector<double>> a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double factor = a[r][c] / a[c][c];
      for (std::size_t k = c; k < n; ++k) a[r][k] -= factor * a[c][k];
      b[r] -= factor * b[c];
    }
  }
  std::vector<double> x(n);
  for (std::size_t r = n; r-- > 0;) {
    double s = b[r];
    for (std::size_t k = r + 1; k < n; ++k) s -= a[r][k] * x[k];
    x[r] = s / a[r][r];
  }
  return x;
}

}  // namespace

std::vector<double> equilibrium_reference(const ReducedProblem& problem, std::size_t m) {
  const std::size_t k = problem.bands.size();
  if (m < 2 * k) return {};
  // The intervals in x, ascending (the bands in reverse).
  std::vector<Interval> in;
  for (std::size_t b = k; b-- > 0;) {
    const ReducedBand& band = problem.bands[b];
    if (!(band.hi > band.lo)) return {};
    in.push_back({std::cos(2.0 * pi * band.hi), std::cos(2.0 * pi * band.lo)});
  }
  // q = x^{k-1} + sum_{l < k-1} q_l x^l from the gap conditions
  // (Gauss-Chebyshev in phi, the integrand smooth there).
  std::vector<double> q(k, 0.0);
  q[k - 1] = 1.0;
  if (k > 1) {
    const int nodes = 48;
    std::vector<std::vector<double>> a(k - 1, std::vector<double>(k - 1, 0.0));
    std::vector<double> rhs(k - 1, 0.0);
    for (std::size_t g = 0; g + 1 < k; ++g) {
      const double l = in[g].hi, h = in[g + 1].lo;
      for (int t = 0; t < nodes; ++t) {
        const double x = 0.5 * (l + h) + 0.5 * (h - l) * std::cos(pi * (t + 0.5) / nodes);
        for (std::size_t p = 0; p + 1 < k; ++p) a[g][p] += gap_integrand(in, g, x, p);
        rhs[g] -= gap_integrand(in, g, x, k - 1);
      }
    }
    const std::vector<double> low = solve(a, rhs);
    for (std::size_t p = 0; p + 1 < k; ++p) q[p] = low[p];
  }
  // Each interval's cumulative measure on a fine grid in phi (phi = 0 at
  // its upper end in x, the band's lower edge in f).
  std::vector<std::vector<double>> cumulative(k);
  std::vector<double> measure(k, 0.0);
  const std::size_t grid = std::max<std::size_t>(64, 8 * m / k);
  for (std::size_t i = 0; i < k; ++i) {
    std::vector<double>& c = cumulative[i];
    c.assign(grid + 1, 0.0);
    for (std::size_t t = 0; t < grid; ++t) {
      const double phi = pi * (static_cast<double>(t) + 0.5) / static_cast<double>(grid);
      const double x = 0.5 * (in[i].lo + in[i].hi) + 0.5 * (in[i].hi - in[i].lo) * std::cos(phi);
      c[t + 1] = c[t] + std::fabs(integrand(in, i, q, x));
    }
    measure[i] = c[grid];
  }
  double total = 0.0;
  for (double mu : measure) total += mu;
  if (!(total > 0.0) || !std::isfinite(total)) return {};
  // Counts: 1 + mu_i (m - k), by largest remainders.
  std::vector<std::size_t> count(k, 1);
  std::vector<double> remainder(k);
  std::size_t given = k;
  for (std::size_t i = 0; i < k; ++i) {
    const double share = measure[i] / total * static_cast<double>(m - k);
    count[i] += static_cast<std::size_t>(std::floor(share));
    remainder[i] = share - std::floor(share);
    given += static_cast<std::size_t>(std::floor(share));
  }
  while (given < m) {
    const auto best =
        static_cast<std::size_t>(std::max_element(remainder.begin(), remainder.end()) - remainder.begin());
    ++count[best];
    remainder[best] = -1.0;
    ++given;
  }
  std::vector<double> f;
  for (std::size_t i = 0; i < k; ++i) {
    const std::vector<double>& c = cumulative[i];
    const ReducedBand& band = problem.bands[k - 1 - i];
    // The quantiles j / (count - 1), edges included; at an edge where Wt
    // vanishes the error has no extremum, and the points sit as the
    // Chebyshev points of the third kind do there, half a step in.
    const double off_lo = band.vanishing_lo ? 0.5 : 0.0, off_hi = band.vanishing_hi ? 0.5 : 0.0;
    const double steps = static_cast<double>(count[i] - 1) + off_lo + off_hi;
    for (std::size_t j = 0; j < count[i]; ++j) {
      if ((j == 0 && !band.vanishing_lo) || !(steps > 0.0)) {
        f.push_back(band.lo);
        continue;
      }
      if (j + 1 == count[i] && !band.vanishing_hi) {
        f.push_back(band.hi);
        continue;
      }
      const double target = c.back() * (static_cast<double>(j) + off_lo) / steps;
      const auto at = static_cast<std::size_t>(std::lower_bound(c.begin(), c.end(), target) - c.begin());
      const std::size_t t = std::clamp<std::size_t>(at, 1, grid);
      const double frac = (target - c[t - 1]) / (c[t] - c[t - 1]);
      const double phi = pi * (static_cast<double>(t - 1) + frac) / static_cast<double>(grid);
      const double x = 0.5 * (in[i].lo + in[i].hi) + 0.5 * (in[i].hi - in[i].lo) * std::cos(phi);
      f.push_back(std::clamp(std::acos(std::clamp(x, -1.0, 1.0)) / (2.0 * pi), band.lo, band.hi));
    }
  }
  std::sort(f.begin(), f.end());
  for (std::size_t i = 1; i < f.size(); ++i)
    if (f[i] <= f[i - 1]) return {};
  return f;
}

}  // namespace remez
