#include "remez/reduced_problem.hpp"

#include <cmath>
#include <numbers>

namespace remez {

namespace {

constexpr double pi = std::numbers::pi;

double q_of(FilterType type, double f) {
  switch (type) {
    case FilterType::I: return 1.0;
    case FilterType::II: return std::cos(pi * f);
    case FilterType::III: return std::sin(2.0 * pi * f);
    case FilterType::IV: return std::sin(pi * f);
  }
  return 1.0;
}

// Q(f) / f, with its limit at f = 0 (types III and IV).
double q_over_f(FilterType type, double f) {
  if (f == 0.0) return type == FilterType::III ? 2.0 * pi : pi;
  return q_of(type, f) / f;
}

bool zero_at_0(FilterType t) { return t == FilterType::III || t == FilterType::IV; }
bool zero_at_half(FilterType t) { return t == FilterType::II || t == FilterType::III; }

double desired_of(const Band& b, double f) {
  if (b.hi <= b.lo) return b.amp_lo;
  return b.amp_lo + (b.amp_hi - b.amp_lo) * ((f - b.lo) / (b.hi - b.lo));
}

}  // namespace

ReducedProblem reduce(const Request& request) {
  ReducedProblem p;
  const bool odd_length = request.length % 2 != 0;
  if (request.symmetry == Symmetry::Even) {
    p.type = odd_length ? FilterType::I : FilterType::II;
    p.degree = odd_length ? (request.length - 1) / 2 : request.length / 2 - 1;
  } else {
    p.type = odd_length ? FilterType::III : FilterType::IV;
    p.degree = odd_length ? (request.length - 3) / 2 : request.length / 2 - 1;
  }
  p.length = request.length;
  const double nudge = 1e-3 / static_cast<double>(request.length);
  for (const Band& b : request.bands) {
    ReducedBand r{b.lo, b.hi, b};
    // Wt vanishes at a forced zero unless weight / f cancels it at 0; W / f
    // is infinite at 0 on types I and II.
    const bool cancelled_at_0 = b.weight_over_f && zero_at_0(p.type);
    if (r.lo == 0.0 && ((zero_at_0(p.type) && !cancelled_at_0) || (b.weight_over_f && !zero_at_0(p.type))))
      r.lo = std::fmin(nudge, 0.5 * (b.hi - b.lo));
    r.vanishing_lo = b.lo == 0.0 && zero_at_0(p.type) && !cancelled_at_0;
    if (r.hi == 0.5 && zero_at_half(p.type)) {
      r.hi = 0.5 - std::fmin(nudge, 0.5 * (r.hi - r.lo));
      r.vanishing_hi = true;
    }
    p.bands.push_back(r);
  }
  return p;
}

Folded folded(const ReducedProblem& problem, const ReducedBand& band, double f) {
  const Band& b = band.band;
  const double d = desired_of(b, f);
  if (b.weight_over_f && zero_at_0(problem.type)) {
    // W Q = weight (Q / f) and D / Q = (D / f) / (Q / f); a band from 0
    // asks D(0) = 0, so D / f is its slope there.
    const double r = q_over_f(problem.type, f);
    const double d_over_f = f == 0.0 ? (b.hi > b.lo ? (b.amp_hi - b.amp_lo) / (b.hi - b.lo) : 0.0) : d / f;
    return {b.weight * r, d_over_f / r};
  }
  const double q = q_of(problem.type, f);
  const double w = b.weight_over_f ? b.weight / f : b.weight;
  return {w * q, d / q};
}

std::vector<double> taps_from_cosines(const ReducedProblem& problem, const std::vector<double>& c) {
  const int32_t n_taps = problem.length;
  const auto n = static_cast<std::size_t>(problem.degree);
  auto coef = [&](std::size_t j) { return j <= n ? c[j] : 0.0; };
  std::vector<double> h(static_cast<std::size_t>(n_taps), 0.0);
  switch (problem.type) {
    case FilterType::I: {
      // A = c_0 + sum c_j cos(2 pi j f): h(M) = c_0, h(M +- j) = c_j / 2.
      const std::size_t mid = n;
      h[mid] = coef(0);
      for (std::size_t j = 1; j <= n; ++j) h[mid - j] = h[mid + j] = 0.5 * coef(j);
      break;
    }
    case FilterType::II: {
      // cos(pi f) cos(2 pi j f) = (cos 2 pi (j + 1/2) f + cos 2 pi (j - 1/2) f) / 2:
      // A = sum_{k=1}^{N/2} b_k cos(2 pi (k - 1/2) f), b_1 = c_0 + c_1 / 2,
      // b_k = (c_{k-1} + c_k) / 2; h(N/2 - k) = h(N/2 - 1 + k) = b_k / 2.
      const std::size_t half = static_cast<std::size_t>(n_taps) / 2;
      for (std::size_t k = 1; k <= half; ++k) {
        const double b = k == 1 ? coef(0) + 0.5 * coef(1) : 0.5 * (coef(k - 1) + coef(k));
        h[half - k] = h[half - 1 + k] = 0.5 * b;
      }
      break;
    }
    case FilterType::III: {
      // sin(2 pi f) cos(2 pi j f) = (sin 2 pi (j + 1) f - sin 2 pi (j - 1) f) / 2:
      // A = sum_{k=1}^{M} d_k sin(2 pi k f), d_1 = c_0 - c_2 / 2,
      // d_k = (c_{k-1} - c_{k+1}) / 2; with H = j e^{-j 2 pi f M} A,
      // h(M - k) = d_k / 2 = -h(M + k).
      const std::size_t mid = n + 1;
      for (std::size_t k = 1; k <= mid; ++k) {
        const double d = k == 1 ? coef(0) - 0.5 * coef(2) : 0.5 * (coef(k - 1) - coef(k + 1));
        h[mid - k] = 0.5 * d;
        h[mid + k] = -0.5 * d;
      }
      break;
    }
    case FilterType::IV: {
      // sin(pi f) cos(2 pi j f) = (sin 2 pi (j + 1/2) f - sin 2 pi (j - 1/2) f) / 2:
      // A = sum_{k=1}^{N/2} d_k sin(2 pi (k - 1/2) f), d_1 = c_0 - c_1 / 2,
      // d_k = (c_{k-1} - c_k) / 2; h(N/2 - k) = d_k / 2 = -h(N/2 - 1 + k).
      const std::size_t half = static_cast<std::size_t>(n_taps) / 2;
      for (std::size_t k = 1; k <= half; ++k) {
        const double d = k == 1 ? coef(0) - 0.5 * coef(1) : 0.5 * (coef(k - 1) - coef(k));
        h[half - k] = 0.5 * d;
        h[half - 1 + k] = -0.5 * d;
      }
      break;
    }
  }
  return h;
}

}  // namespace remez
