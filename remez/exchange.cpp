#include "remez/exchange.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "remez/near_floor.hpp"
#include "remez/parallel.hpp"

namespace remez {

namespace {

bool short_polynomial(int32_t degree) { return degree <= 160; }

std::size_t grid_size(int32_t degree) {
  const std::size_t per_degree = short_polynomial(degree) ? 4 : 12;
  std::size_t k = 1;
  while (k < per_degree * static_cast<std::size_t>(degree + 1)) k <<= 1;
  return k;
}

}  // namespace

DenseGrid::DenseGrid(int32_t degree)
    : k_(grid_size(degree)),
      short_(short_polynomial(degree)),
      full_terms_(short_ ? 12 : 10),
      terms_(full_terms_),
      fft_(2 * k_) {}

void DenseGrid::set_polynomial(const std::vector<double>& c, double accuracy) {
  coefficients_ = c;
  // The Taylor remainder's bound, (n h / 2)^T / T! sum |c_j| for T terms.
  double size = 0.0;
  for (double cj : c) size += std::fabs(cj);
  double bound = size;
  const double nh2 =
      0.5 * static_cast<double>(c.size()) * 3.141592653589793238462643383279502884 / static_cast<double>(k_);
  for (int d = 1; d <= full_terms_; ++d) bound *= nh2 / d;
  terms_ = short_ && bound > accuracy ? 2 : full_terms_;
  const double h = 3.141592653589793238462643383279502884 / static_cast<double>(k_);
  const std::size_t n1 = c.size();
  // Coefficients of P^(d) h^d / d!: cos for even d, sin for odd d, with the
  // signs of d/dtheta cos = -j sin, d/dtheta sin = j cos.
  static constexpr double sign[4] = {1, -1, -1, 1};
  std::vector<double> series[max_terms];
  for (int d = 0; d < terms_; ++d) series[d].resize(n1);
  for (std::size_t j = 0; j < n1; ++j) {
    const double jh = static_cast<double>(j) * h;
    double term = c[j];  // c_j (j h)^d / d!
    for (int d = 0; d < terms_; ++d) {
      series[d][j] = sign[d % 4] * term;
      term = term * jh / static_cast<double>(d + 1);
    }
  }
  // Stored point by point, so that one evaluation reads one or two cache
  // lines.
  const auto stride = static_cast<std::size_t>(full_terms_);
  packed_.resize((k_ + 1) * stride);
  for (int d = 0; d < terms_; d += 2)
    cos_sin_sums(fft_, series[d], series[d + 1], work_, packed_.data() + d, packed_.data() + d + 1, stride);
}

double DenseGrid::value(double f) const {
  const double position = 2.0 * static_cast<double>(k_) * f;
  const double nearest = std::clamp(std::nearbyint(position), 0.0, static_cast<double>(k_));
  const auto k = static_cast<std::size_t>(nearest);
  const double s = position - nearest;
  const double* at = packed_.data() + k * static_cast<std::size_t>(full_terms_);
  if (s == 0.0) return at[0];
  if (terms_ < full_terms_) {
    // Clenshaw: sum c_j cos(j theta) = c_0 + x b_1 - b_2 with
    // b_j = c_j + 2x b_{j+1} - b_{j+2}, x = cos theta.
    const double x = std::cos(2.0 * 3.141592653589793238462643383279502884 * f);
    double b1 = 0.0, b2 = 0.0;
    for (std::size_t j = coefficients_.size(); j-- > 1;) {
      const double b0 = coefficients_[j] + (x + x) * b1 - b2;
      b2 = b1;
      b1 = b0;
    }
    return coefficients_[0] + x * b1 - b2;
  }
  double sum = at[full_terms_ - 1];
  for (int d = full_terms_ - 2; d >= 0; --d) sum = at[d] + s * sum;
  return sum;
}

double weighted_error(const ReducedProblem& problem, const ReducedBand& band, const DenseGrid& grid,
                      double f) {
  const Folded w = folded(problem, band, f);
  return w.weight * (w.desired - grid.value(f));
}

namespace {

// The maximum of sign * E on [a, b] around m (sign * E(m) >= its values at
// a and b): successive parabolas through the best three points, a
// golden-section step when the parabola's vertex leaves the bracket or
// creeps; stops when the bracket is below `tol`.
// A bracket a < m < b with g(m) >= g(a), g(b) and the three values.
struct Bracket {
  double a, m, b, ga, gm, gb;
};

template <class SignedError>
Extremum maximise(SignedError g, Bracket br, double sign, double tol) {
  auto [a, m, b, ga, gm, gb] = br;
  for (int round = 0; round < 40 && b - a > tol; ++round) {
    const double p = (m - a) * (m - a) * (gm - gb) - (m - b) * (m - b) * (gm - ga);
    const double q = (m - a) * (gm - gb) - (m - b) * (gm - ga);
    double x;
    bool parabolic = false;
    // m a hair from an end (two samples a rounding apart) leaves the
    // parabola's slope to rounding: a golden step first.
    const bool lopsided = std::min(m - a, b - m) < 0.01 * (b - a);
    if (q != 0.0 && !lopsided) {
      x = m - 0.5 * p / q;
      parabolic = x > a + 0.1 * (m - a) && x < b - 0.1 * (b - m);
      if (parabolic && std::fabs(x - m) < tol) break;  // the vertex is where we stand
    }
    if (!parabolic) x = (m - a > b - m) ? m - 0.381966 * (m - a) : m + 0.381966 * (b - m);
    const double gx = g(x);
    const double step = std::fabs(x - m);
    if (gx >= gm) {
      if (x < m) {
        b = m;
        gb = gm;
      } else {
        a = m;
        ga = gm;
      }
      m = x;
      gm = gx;
    } else if (x < m) {
      a = x;
      ga = gx;
    } else {
      b = x;
      gb = gx;
    }
    if (parabolic && step < 4.0 * tol) break;
  }
  return {m, sign * gm};
}

}  // namespace

namespace {

// One local extremum to refine: the samples beside it, or an edge.
struct Candidate {
  const ReducedBand* band;
  double a, m, b, sign;
  bool edge;
  // The samples beyond a and b (a and b at the band's ends).
  double before_a, after_b;
  double ga, gm, gb;  // sign * E at a, m and b (E at m for an edge)
};

}  // namespace

GridFolding fold_on_grid(const ReducedProblem& problem, const DenseGrid& grid) {
  const std::size_t kk = grid.intervals();
  const double spacing = 0.5 / static_cast<double>(kk);
  GridFolding g;
  // Kept on short grids, where the scan of the grid weighs most against
  // the rest of a step; a long grid's table would add a third to its memory.
  if (!grid.short_grid()) return g;
  g.band.assign(kk + 1, nullptr);
  g.at.assign(kk + 1, Folded{0.0, 0.0});
  for (const ReducedBand& band : problem.bands) {
    for (std::size_t k = static_cast<std::size_t>(std::ceil(2.0 * static_cast<double>(kk) * band.lo));
         k <= kk && static_cast<double>(k) * spacing <= band.hi; ++k) {
      const double f = static_cast<double>(k) * spacing;
      if (f < band.lo || g.band[k] != nullptr) continue;
      g.band[k] = &band;
      g.at[k] = folded(problem, band, f);
    }
  }
  return g;
}

namespace {

// Every local extremum of error(band, f) on every band, from the samples
// of a grid of `intervals` and the reference; `refine_at(band, a, m, b,
// sign)` refines one between its neighbouring samples.
template <class Error, class Refine>
std::vector<Extremum> extrema_of(const ReducedProblem& problem, std::size_t intervals,
                                 const std::vector<double>& reference, int threads, Error error_at,
                                 Refine refine_at, double tol) {
  const auto kk = static_cast<double>(intervals);
  const double spacing = 0.5 / kk;
  std::vector<Candidate> candidates;
  std::vector<double> fs, es;
  for (const ReducedBand& band : problem.bands) {
    // The samples: the edges and every grid point strictly between them
    // (the middle when none is).
    fs.clear();
    fs.push_back(band.lo);
    const auto first = static_cast<std::size_t>(std::floor(2.0 * kk * band.lo)) + 1;
    for (std::size_t k = first; static_cast<double>(k) * spacing < band.hi; ++k)
      fs.push_back(static_cast<double>(k) * spacing);
    if (fs.size() == 1 && band.hi > band.lo) fs.push_back(0.5 * (band.lo + band.hi));
    if (band.hi > band.lo) fs.push_back(band.hi);
    const auto from = std::lower_bound(reference.begin(), reference.end(), band.lo);
    const auto to = std::upper_bound(reference.begin(), reference.end(), band.hi);
    const auto grid_end = static_cast<std::ptrdiff_t>(fs.size());
    fs.insert(fs.end(), from, to);
    std::inplace_merge(fs.begin(), fs.begin() + grid_end, fs.end());
    fs.erase(std::unique(fs.begin(), fs.end()), fs.end());
    es.resize(fs.size());
    parallel_for(fs.size(), threads, [&](std::size_t i) { es[i] = error_at(band, fs[i]); });
    const std::size_t last = fs.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
      const double e = es[i];
      const double left = i > 0 ? es[i - 1] : -e * 2.0;  // outside counts as smaller
      const double right = i < last ? es[i + 1] : -e * 2.0;
      const bool maximum = e > 0.0 && e >= left && e > right;
      const bool minimum = e < 0.0 && e <= left && e < right;
      if (!maximum && !minimum) continue;
      const double sign = e > 0.0 ? 1.0 : -1.0;
      if (i == 0 || i == last) {
        candidates.push_back({&band, fs[i], fs[i], fs[i], sign, true, fs[i], fs[i], e, e, e});
      } else {
        candidates.push_back({&band, fs[i - 1], fs[i], fs[i + 1], sign, false, fs[i > 1 ? i - 2 : 0],
                              fs[std::min(i + 2, last)], sign * es[i - 1], sign * e, sign * es[i + 1]});
      }
    }
  }
  // Each candidate refined alone (the same result for any split).
  std::vector<Extremum> found(candidates.size());
  parallel_for(candidates.size(), threads, [&](std::size_t i) {
    const Candidate& c = candidates[i];
    if (c.edge) {
      found[i] = {c.m, c.gm};
      return;
    }
    found[i] = refine_at(*c.band, Bracket{c.a, c.m, c.b, c.ga, c.gm, c.gb}, c.sign);
    // A reference point a hair from a grid point makes two samples whose
    // order rounding decides: the peak may then lie beyond the bracket's
    // end, where the search stopped. It goes on across the next sample.
    auto g = [&](double f) { return c.sign * error_at(*c.band, f); };
    if (found[i].f - c.a <= 4.0 * tol && c.before_a < c.a) {
      found[i] = refine_at(*c.band, Bracket{c.before_a, c.a, c.m, g(c.before_a), c.ga, c.gm}, c.sign);
    } else if (c.b - found[i].f <= 4.0 * tol && c.after_b > c.b) {
      found[i] = refine_at(*c.band, Bracket{c.m, c.b, c.after_b, c.gm, c.gb, g(c.after_b)}, c.sign);
    }
  });
  return found;
}

}  // namespace

std::vector<Extremum> local_extrema(const ReducedProblem& problem, const DenseGrid& grid,
                                    const GridFolding& folding, const std::vector<double>& reference,
                                    int threads) {
  const auto kk = static_cast<double>(grid.intervals());
  const double spacing = 0.5 / kk;
  // The error at a sample: Wt and Dt from the table at a grid point of
  // this band (the same numbers folded() gives there).
  auto error_at = [&](const ReducedBand& band, double f) {
    const auto k = static_cast<std::size_t>(2.0 * kk * f + 0.5);
    if (k < folding.band.size() && folding.band[k] == &band && static_cast<double>(k) * spacing == f) {
      const Folded& w = folding.at[k];
      return w.weight * (w.desired - grid.value(f));
    }
    return weighted_error(problem, band, grid, f);
  };
  // To a millionth of the grid spacing on the Taylor sums, a hundred-
  // thousandth with Clenshaw's O(n) evaluations (the value's error then
  // below 1e-10 of the error's size, the maximum being quadratic).
  const double tol = (grid.clenshaw() ? 1e-5 : 1e-6) * spacing;
  auto refine_at = [&](const ReducedBand& band, Bracket br, double sign) {
    return maximise([&](double f) { return sign * weighted_error(problem, band, grid, f); }, br, sign, tol);
  };
  return extrema_of(problem, grid.intervals(), reference, threads, error_at, refine_at, tol);
}

double near_floor_error(const ReducedProblem& problem, const ReducedBand& band, const std::vector<double>& c,
                        double f) {
  const Folded w = folded(problem, band, f);
  const DoubleDouble p = cosine_sum(c, std::cos(2.0 * std::numbers::pi * f));
  const DoubleDouble e = dsp::dd_sum({w.desired, 0.0}, {-p.hi, -p.lo});
  return w.weight * (e.hi + e.lo);
}

std::vector<Extremum> near_floor_extrema(const ReducedProblem& problem, const std::vector<double>& c,
                                         std::size_t intervals, const std::vector<double>& reference,
                                         int threads) {
  auto error_at = [&](const ReducedBand& band, double f) { return near_floor_error(problem, band, c, f); };
  // To a thousandth of the spacing: the value is then within 1e-7 of the
  // peak's (a lobe spans a dozen spacings).
  const double tol = 1e-3 * 0.5 / static_cast<double>(intervals);
  auto refine_at = [&](const ReducedBand& band, Bracket br, double sign) {
    return maximise([&](double f) { return sign * error_at(band, f); }, br, sign, tol);
  };
  return extrema_of(problem, intervals, reference, threads, error_at, refine_at, tol);
}

std::vector<Extremum> next_reference(std::vector<Extremum> extrema, std::size_t m) {
  std::vector<Extremum> alternating;
  for (const Extremum& e : extrema) {
    if (!alternating.empty() && (alternating.back().error > 0.0) == (e.error > 0.0)) {
      if (std::fabs(e.error) > std::fabs(alternating.back().error)) alternating.back() = e;
    } else {
      alternating.push_back(e);
    }
  }
  auto size = [](const Extremum& e) { return std::fabs(e.error); };
  while (alternating.size() > m) {
    if (alternating.size() == m + 1) {
      if (size(alternating.front()) < size(alternating.back())) {
        alternating.erase(alternating.begin());
      } else {
        alternating.pop_back();
      }
      continue;
    }
    const auto smallest =
        std::min_element(alternating.begin(), alternating.end(),
                         [&](const Extremum& a, const Extremum& b) { return size(a) < size(b); });
    const auto i = static_cast<std::size_t>(smallest - alternating.begin());
    if (i == 0 || i + 1 == alternating.size()) {
      alternating.erase(smallest);
      continue;
    }
    // Its neighbours share a sign once it goes: the smaller of them goes too.
    const std::size_t other = size(alternating[i - 1]) < size(alternating[i + 1]) ? i - 1 : i + 1;
    alternating.erase(alternating.begin() + static_cast<std::ptrdiff_t>(std::max(i, other)));
    alternating.erase(alternating.begin() + static_cast<std::ptrdiff_t>(std::min(i, other)));
  }
  if (alternating.size() < m) alternating.clear();
  return alternating;
}

}  // namespace remez
