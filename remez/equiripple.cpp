#include "remez/equiripple.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "remez/barycentric.hpp"
#include "remez/equilibrium.hpp"
#include "remez/exchange.hpp"
#include "remez/near_floor.hpp"
#include "remez/parallel.hpp"
#include "remez/reduced_problem.hpp"
#include "remez/transforms.hpp"

namespace remez {

namespace {

// 0.1 dB: the largest ratio largest_error / levelled called converged.
const double converged_ratio = std::pow(10.0, 0.1 / 20.0);

// m points over the bands in proportion to their widths in f (largest
// remainders), within each band the Chebyshev extrema of its interval in
// x = cos 2 pi f: the optimal reference's density has an inverse square
// root at every band edge, in x, as each interval's own equilibrium
// measure does.
// The narrowest gap between two bands (0.5 when there is one band).
double narrowest_gap(const ReducedProblem& problem) {
  double gap = 0.5;
  for (std::size_t b = 1; b < problem.bands.size(); ++b)
    gap = std::min(gap, problem.bands[b].lo - problem.bands[b - 1].hi);
  return gap;
}

// The points left over after each band took the whole part of its share,
// one at a time to the band with the largest remainder (the largest
// remainder method), until m are given.
void hand_out_rest(std::vector<std::size_t>& count, std::vector<double>& remainder, std::size_t given,
                   std::size_t m) {
  while (given < m) {
    std::size_t best = 0;
    for (std::size_t b = 1; b < count.size(); ++b)
      if (remainder[b] > remainder[best]) best = b;
    ++count[best];
    remainder[best] -= 1.0;
    ++given;
  }
}

// When the gaps are narrower than about four ripples the points spread
// evenly in f over the union of the bands, edges included (the equilibrium
// measure of bands with narrow gaps differs little from that of [0, 0.5],
// even in f); otherwise each band gets the Chebyshev extrema of its own
// interval in x.
std::vector<double> initial_reference(const ReducedProblem& problem, std::size_t m) {
  if (narrowest_gap(problem) * static_cast<double>(problem.length) < 8.0) {
    double total = 0.0;
    for (const ReducedBand& b : problem.bands) total += b.hi - b.lo;
    std::vector<double> f;
    for (std::size_t i = 0; i < m; ++i) {
      // The point at arc length s along the bands laid end to end.
      double s = total * static_cast<double>(i) / static_cast<double>(m - 1);
      std::size_t b = 0;
      while (b + 1 < problem.bands.size() && s > problem.bands[b].hi - problem.bands[b].lo) {
        s -= problem.bands[b].hi - problem.bands[b].lo;
        ++b;
      }
      f.push_back(std::min(problem.bands[b].lo + s, problem.bands[b].hi));
    }
    // Two points on one edge (a band's end and the next one's start laid
    // together) are parted: each band keeps a distinct ascending set.
    for (std::size_t i = 1; i < m; ++i)
      if (f[i] <= f[i - 1]) f[i] = std::nextafter(f[i - 1], 1.0);
    return f;
  }
  double total = 0.0;
  for (const ReducedBand& b : problem.bands) total += b.hi - b.lo;
  const std::size_t bands = problem.bands.size();
  std::vector<std::size_t> count(bands, 0);
  std::vector<double> remainder(bands, 0.0);
  std::size_t given = 0;
  for (std::size_t b = 0; b < bands; ++b) {
    const double width = problem.bands[b].hi - problem.bands[b].lo;
    const double share = total > 0.0 ? static_cast<double>(m) * width / total
                                     : static_cast<double>(m) / static_cast<double>(bands);
    count[b] = static_cast<std::size_t>(std::floor(share));
    if (width <= 0.0) count[b] = std::min<std::size_t>(count[b], 1);
    remainder[b] = share - static_cast<double>(count[b]);
    given += count[b];
  }
  hand_out_rest(count, remainder, given, m);
  std::vector<double> f;
  for (std::size_t b = 0; b < bands; ++b) {
    const ReducedBand& band = problem.bands[b];
    if (count[b] == 1) f.push_back(0.5 * (band.lo + band.hi));
    if (count[b] < 2) continue;
    // theta = 2 pi f; x = cos theta runs from cos(theta_lo) down to cos(theta_hi).
    const double x_lo = std::cos(2.0 * std::numbers::pi * band.lo),
                 x_hi = std::cos(2.0 * std::numbers::pi * band.hi);
    for (std::size_t i = 0; i < count[b]; ++i) {
      if (i == 0) {
        f.push_back(band.lo);
      } else if (i + 1 == count[b]) {
        f.push_back(band.hi);
      } else {
        const double c =
            std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(count[b] - 1));
        const double x = 0.5 * (x_lo + x_hi) + 0.5 * (x_lo - x_hi) * c;
        f.push_back(std::clamp(std::acos(x) / (2.0 * std::numbers::pi), band.lo, band.hi));
      }
    }
  }
  return f;
}

// The reference of a shorter design carried over to m points: in each
// band the points as a function of their rank scaled to [0, 1] change
// little with the length (they follow the bands' equilibrium measure),
// so the new points interpolate that function linearly; each band keeps
// its share of the points.
std::vector<double> scaled_reference(const ReducedProblem& problem, const std::vector<double>& coarse,
                                     std::size_t m) {
  const std::size_t bands = problem.bands.size();
  std::vector<std::vector<double>> in_band(bands);
  for (double f : coarse) {
    std::size_t b = 0;
    while (b + 1 < bands && f > problem.bands[b].hi + 0.5 * (problem.bands[b + 1].lo - problem.bands[b].hi))
      ++b;
    in_band[b].push_back(std::clamp(f, problem.bands[b].lo, problem.bands[b].hi));
  }
  std::vector<std::size_t> count(bands, 0);
  std::vector<double> remainder(bands, 0.0);
  std::size_t given = 0;
  for (std::size_t b = 0; b < bands; ++b) {
    const double share =
        static_cast<double>(in_band[b].size()) * static_cast<double>(m) / static_cast<double>(coarse.size());
    count[b] = static_cast<std::size_t>(std::floor(share));
    remainder[b] = share - static_cast<double>(count[b]);
    given += count[b];
  }
  hand_out_rest(count, remainder, given, m);
  std::vector<double> f;
  for (std::size_t b = 0; b < bands; ++b) {
    const ReducedBand& band = problem.bands[b];
    // phi = arccos of x mapped affinely onto [-1, 1] over the band: the
    // points' density, an inverse square root at both edges in x, is
    // nearly even in phi, so phi is nearly linear in the rank.
    const double x_lo = std::cos(2.0 * std::numbers::pi * band.lo),
                 x_hi = std::cos(2.0 * std::numbers::pi * band.hi);
    auto phi_of = [&](double fr) {
      if (x_lo == x_hi) return 0.0;
      const double t = (2.0 * std::cos(2.0 * std::numbers::pi * fr) - (x_lo + x_hi)) / (x_lo - x_hi);
      return std::acos(std::clamp(t, -1.0, 1.0));
    };
    auto f_of = [&](double phi) {
      const double x = 0.5 * (x_lo + x_hi) + 0.5 * (x_lo - x_hi) * std::cos(phi);
      return std::clamp(std::acos(std::clamp(x, -1.0, 1.0)) / (2.0 * std::numbers::pi), band.lo, band.hi);
    };
    std::vector<double> old;
    for (double fr : in_band[b]) old.push_back(phi_of(fr));
    for (std::size_t j = 0; j < count[b]; ++j) {
      if (old.size() < 2 || count[b] < 2) {
        f.push_back(band.lo +
                    (band.hi - band.lo) * (static_cast<double>(j) + 0.5) / static_cast<double>(count[b]));
        continue;
      }
      // Rank j of count at the old rank u of the same quantile; half a
      // step in at an edge where Wt vanishes (no extremum there), as the
      // initial reference has it, so u may reach a little past the ends.
      const double off_lo = band.vanishing_lo ? 0.5 : 0.0, off_hi = band.vanishing_hi ? 0.5 : 0.0;
      const double u = (static_cast<double>(j) + off_lo) *
                           (static_cast<double>(old.size() - 1) + off_lo + off_hi) /
                           (static_cast<double>(count[b] - 1) + off_lo + off_hi) -
                       off_lo;
      const auto i = static_cast<std::size_t>(std::clamp(u, 0.0, static_cast<double>(old.size() - 2)));
      const double t = u - static_cast<double>(i);
      const bool pinned_lo = j == 0 && !band.vanishing_lo,
                 pinned_hi = j + 1 == count[b] && !band.vanishing_hi;
      f.push_back(pinned_lo ? band.lo : pinned_hi ? band.hi : f_of(old[i] + t * (old[i + 1] - old[i])));
    }
  }
  return f;
}

// The band holding f (the reference lies in the bands).
const ReducedBand& band_of(const ReducedProblem& problem, double f) {
  for (const ReducedBand& b : problem.bands)
    if (f <= b.hi) return b;
  return problem.bands.back();
}

// The cosine coefficients of p from its values at theta_k = pi k / n,
// k = 0..n, by one DCT-I.
// `cosines` is half_turn_cosines(n): the points, and the DCT's table.
std::vector<double> cosine_coefficients(const ReducedProblem& problem, const LevelledPolynomial& p,
                                        const std::vector<double>& cosines, int threads) {
  const auto n = static_cast<std::size_t>(problem.degree);
  if (n == 0) return {p.node_values[0]};
  std::vector<double> v(n + 1);
  // A sample's rounding may reach a millionth of the levelled error.
  const double accept = 1e-6 * std::fabs(p.delta);
  parallel_for(n + 1, threads, [&](std::size_t k) { v[k] = evaluate(p, cosines[k], accept); });
  dct1(v, &cosines);
  const double scale = 1.0 / static_cast<double>(n);
  for (std::size_t j = 0; j <= n; ++j) v[j] *= (j == 0 || j == n) ? 0.5 * scale : scale;
  return v;
}

// Beyond this degree the double-double steps (O(n^2) each) are left out:
// the exchange stays in double, and its bracket says how far it got.
constexpr int32_t near_floor_degree = 1024;

// Whether delta / Wt_i, what the levelled error asks of P at some point,
// lies below a billionth of the largest |Dt_i|: there double's rounding of
// the trial polynomial (about 1e-15 of |Dt|, tens of times that at the
// node left out) would reach a thousandth of the levelled error.
bool levels_near_floor(double delta, const std::vector<double>& desired, const std::vector<double>& weight) {
  double largest = 0.0, reach = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < desired.size(); ++i) {
    largest = std::max(largest, std::fabs(desired[i]));
    reach = std::min(reach, std::fabs(delta) / weight[i]);
  }
  return reach < 1e-9 * largest;
}

// The reference point nearest the middle of the widest band: the node
// the interpolant leaves out.
std::size_t middle_point(const ReducedProblem& problem, const std::vector<double>& reference) {
  const ReducedBand* widest = &problem.bands[0];
  for (const ReducedBand& b : problem.bands)
    if (b.hi - b.lo > widest->hi - widest->lo) widest = &b;
  const double middle = 0.5 * (widest->lo + widest->hi);
  std::size_t best = 0;
  for (std::size_t i = 1; i < reference.size(); ++i)
    if (std::fabs(reference[i] - middle) < std::fabs(reference[best] - middle)) best = i;
  return best;
}

// When the extrema found do not alternate m times (rounding swamps a
// levelled error far below the largest), the classic single exchange:
// the largest error enters the reference in place of the neighbour of its
// sign, which keeps the alternation of the reference itself. The error at
// reference point i has the sign of delta (-1)^i.
bool single_exchange(std::vector<double>& reference, const std::vector<Extremum>& extrema, double delta) {
  if (extrema.empty()) return false;
  const Extremum& top = *std::max_element(
      extrema.begin(), extrema.end(),
      [](const Extremum& a, const Extremum& b) { return std::fabs(a.error) < std::fabs(b.error); });
  const std::size_t m = reference.size();
  auto sign_at = [&](std::size_t i) { return ((i % 2 == 0) == (delta >= 0.0)) ? 1.0 : -1.0; };
  const double sign = top.error >= 0.0 ? 1.0 : -1.0;
  const auto j = static_cast<std::size_t>(std::lower_bound(reference.begin(), reference.end(), top.f) -
                                          reference.begin());
  if (j < m && reference[j] == top.f) return false;  // already in: nothing to gain
  if (j == 0) {
    if (sign_at(0) != sign) {
      reference.insert(reference.begin(), top.f);
      reference.pop_back();
    } else {
      reference[0] = top.f;
    }
  } else if (j == m) {
    if (sign_at(m - 1) != sign) {
      reference.push_back(top.f);
      reference.erase(reference.begin());
    } else {
      reference[m - 1] = top.f;
    }
  } else {
    reference[sign_at(j - 1) == sign ? j - 1 : j] = top.f;
  }
  return true;
}

}  // namespace

double bracket_db(const Result& r) {
  if (r.largest_error <= 0.0) return 0.0;
  if (r.levelled <= 0.0) return 999.0;
  return 20.0 * std::log10(r.largest_error / r.levelled);
}

namespace {

Result design_at(const Request& request, bool below_floor_search);

}  // namespace

Result design(const Request& request) { return design_at(request, true); }

namespace {

Result design_at(const Request& request, bool below_floor_search) {
  Result result;
  const ReducedProblem problem = reduce(request);
  const int threads = thread_count(request.threads);
  const auto m = static_cast<std::size_t>(problem.degree) + 2;
  // Beyond a few dozen points a reference spread by rule alone levels an
  // error many orders below the optimum, below the rounding of the error
  // itself; a design of about half the length, carried over, starts close.
  std::vector<double> reference;
  Result coarse;
  if (problem.degree > 48 && narrowest_gap(problem) * static_cast<double>(request.length / 2) >= 4.0) {
    Request shorter = request;
    shorter.length = request.length / 2 - ((request.length / 2 - request.length) % 2 != 0 ? 1 : 0);
    shorter.give_up_above = 1e300;
    shorter.max_iterations = Request{}.max_iterations;
    coarse = design_at(shorter, false);
    if (coarse.reference.size() >= 2) reference = scaled_reference(problem, coarse.reference, m);
  }
  if (reference.size() != m) reference = equilibrium_reference(problem, m);
  if (reference.size() != m) reference = initial_reference(problem, m);
  DenseGrid grid(problem.degree);
  const GridFolding folding = fold_on_grid(problem, grid);
  const std::vector<double> chebyshev = half_turn_cosines(static_cast<std::size_t>(problem.degree));
  std::vector<DoubleDouble> cosines;  // cos(pi t / n), made when first needed
  // The samples of the double-double error: 4 (n + 1) intervals (a lobe
  // spans about 8 of them in the bands' interior; the reference points
  // join the samples where the lobes crowd at the edges).
  std::size_t near_floor_intervals = 1;
  while (near_floor_intervals < 4 * (static_cast<std::size_t>(problem.degree) + 1))
    near_floor_intervals <<= 1;
  std::vector<double> desired(m), weight(m);
  double best_levelled = 0.0;
  double best_largest = std::numeric_limits<double>::infinity();
  double best_gap = 1.0;  // (best_largest - best_levelled) / best_largest
  int since_progress = 0;
  for (int32_t iteration = 1; iteration <= request.max_iterations; ++iteration) {
    result.iterations = iteration;
    // The weights' signs and the exchange rest on an ascending reference.
    if (std::adjacent_find(reference.begin(), reference.end(), std::greater_equal<double>()) !=
        reference.end()) {
      result.failure = "the reference lost its order";
      break;
    }
    for (std::size_t i = 0; i < m; ++i) {
      const Folded w = folded(problem, band_of(problem, reference[i]), reference[i]);
      desired[i] = w.desired;
      weight[i] = w.weight;
    }
    const std::size_t drop = middle_point(problem, reference);
    const LevelledPolynomial p = levelled_polynomial(reference, desired, weight, drop, threads);
    double delta = p.delta;
    // Near the rounding of double the reference is levelled again in
    // double-double (near_floor.hpp): when some band's levelled error
    // delta / Wt_i is below a billionth of the largest desired value.
    const bool near_floor = problem.degree <= near_floor_degree && std::isfinite(delta) &&
                            levels_near_floor(delta, desired, weight);
    std::vector<double> c;
    if (near_floor) {
      const NearFloorLevelled q = near_floor_levelled(reference, desired, weight, drop, threads);
      delta = q.delta.hi + q.delta.lo;
      if (cosines.empty()) cosines = chebyshev_cosines(static_cast<std::size_t>(problem.degree));
      c = near_floor_coefficients(q, cosines, threads);
    }
    const double levelled = std::fabs(delta);
    if (!std::isfinite(levelled)) {
      result.failure = "the levelled error is not finite";
      break;
    }
    if (levelled > request.give_up_above) {
      result.gave_up = true;
      result.levelled = levelled;
      result.failure = "the levelled error exceeds the limit: no filter of this length meets it";
      result.taps.clear();
      return result;
    }
    std::vector<Extremum> extrema;
    if (near_floor) {
      extrema = near_floor_extrema(problem, c, near_floor_intervals, reference, threads);
    } else {
      c = cosine_coefficients(problem, p, chebyshev, threads);
      grid.set_polynomial(c, 1e-9 * levelled);
      extrema = local_extrema(problem, grid, folding, reference, threads);
    }
    double largest = 0.0;
    for (const Extremum& e : extrema) largest = std::max(largest, std::fabs(e.error));
    if (extrema.empty() || !std::isfinite(largest)) {
      result.failure = "the error of the trial filter is not finite";
      break;
    }
    const double levelled_before = best_levelled;
    best_levelled = std::max(best_levelled, levelled);
    if (largest < best_largest) {
      best_largest = largest;
      result.taps = taps_from_cosines(problem, c);
      result.largest_error = largest;
      result.reference = reference;
    }
    result.levelled = best_levelled;
    if (largest - levelled <= request.tolerance * largest) break;
    // Near the rounding floor the bracket stops closing: stop when five
    // exchanges in a row have neither raised the levelled error by a
    // millionth nor narrowed the bracket by a tenth.
    const double gap = (best_largest - best_levelled) / best_largest;
    const bool progress = gap < 0.9 * best_gap || best_levelled > (1.0 + 1e-6) * levelled_before;
    since_progress = progress ? 0 : since_progress + 1;
    best_gap = std::min(best_gap, gap);
    if (since_progress >= 5) break;
    const std::vector<Extremum> next = next_reference(extrema, m);
    if (!next.empty()) {
      for (std::size_t i = 0; i < m; ++i) reference[i] = next[i].f;
    } else if (!single_exchange(reference, extrema, delta)) {
      result.failure = "the exchange lost the alternation of the error";
      break;
    }
  }
  // A shorter filter padded with zeros is a filter of this length. Below
  // the rounding floor of double (the levelled error under 1e-11 of the
  // largest weighted desired value and the bracket open) the exchange
  // drowns in rounding; the longest shorter length whose exchange still
  // closes (found by bisection above the half-length design, which
  // closed) gives the better filter.
  auto adopt = [&](const Result& shorter_result) {
    if (shorter_result.taps.empty() ||
        (!result.taps.empty() && shorter_result.largest_error >= result.largest_error))
      return;
    const std::size_t pad = (static_cast<std::size_t>(request.length) - shorter_result.taps.size()) / 2;
    result.taps.assign(static_cast<std::size_t>(request.length), 0.0);
    std::copy(shorter_result.taps.begin(), shorter_result.taps.end(),
              result.taps.begin() + static_cast<std::ptrdiff_t>(pad));
    result.largest_error = shorter_result.largest_error;
    result.padded_from = static_cast<int32_t>(shorter_result.taps.size());
  };
  adopt(coarse);
  double scale = 0.0;
  for (const ReducedBand& b : problem.bands)
    scale = std::max(scale, b.band.weight * std::max(std::fabs(b.band.amp_lo), std::fabs(b.band.amp_hi)));
  const bool open = result.largest_error > converged_ratio * result.levelled;
  if (below_floor_search && open && coarse.converged && result.levelled < 1e-11 * scale) {
    int32_t good = static_cast<int32_t>(coarse.taps.size()), bad = request.length;
    while (bad - good > 2) {
      const int32_t mid = good + ((bad - good) / 4) * 2;  // the same parity
      if (mid == good) break;
      Request trial = request;
      trial.length = mid;
      const Result r = design_at(trial, false);
      // Up while the shorter design closes or still lowers the error (the
      // optimum falls with the length until the taps' own rounding).
      if (r.converged || (!r.taps.empty() && r.largest_error < result.largest_error)) {
        good = mid;
        adopt(r);
      } else {
        bad = mid;
      }
    }
  }
  result.converged = !result.taps.empty() && result.largest_error <= converged_ratio * result.levelled;
  if (!result.converged && result.padded_from > 0)
    result.failure = "the optimum lies below the rounding of double; the best filter found is a design of " +
                     std::to_string(result.padded_from) + " taps, padded with zeros";
  // Near the rounding floor a stop for any reason (no progress, a lost
  // alternation) has that one cause.
  const bool near_rounding = result.levelled < 1e-11 * scale && !result.taps.empty();
  if (!result.converged && result.padded_from == 0 && (near_rounding || result.failure.empty()))
    result.failure =
        std::string(near_rounding ? "the optimum lies near or below the rounding of double; " : "") +
        "the exchange stopped " + std::to_string(bracket_db(result)) + " dB from its optimum";
  if (result.converged) result.failure.clear();
  return result;
}

}  // namespace

Request hilbert_transformer(int32_t length, double lo, double hi) {
  Request r;
  r.length = length;
  r.symmetry = Symmetry::Odd;
  r.bands = {Band{lo, hi, -1.0, -1.0, 1.0, false}};
  return r;
}

Request differentiator(int32_t length, double lo, double hi, double slope) {
  Request r;
  r.length = length;
  r.symmetry = Symmetry::Odd;
  r.bands = {Band{lo, hi, slope * lo, slope * hi, 1.0, true}};
  return r;
}

Result design_halfband(int32_t length, double passband_edge, double give_up_above) {
  Result result;
  if (length < 3 || length % 4 != 3) {
    result.failure = "a halfband filter has 4L - 1 taps (3, 7, 11, ...)";
    return result;
  }
  if (!(passband_edge > 0.0 && passband_edge < 0.25)) {
    result.failure = "the passband edge of a halfband filter lies between 0 and 0.25";
    return result;
  }
  // g: type II of (N + 1) / 2 taps, amplitude 1 on [0, 2 fp]; its errors
  // are twice h's.
  Request half;
  half.length = (length + 1) / 2;
  half.bands = {Band{0.0, 2.0 * passband_edge, 1.0, 1.0, 1.0, false}};
  half.give_up_above = give_up_above < 1e299 ? 2.0 * give_up_above : give_up_above;
  const Result g = design(half);
  result = g;
  result.levelled = 0.5 * g.levelled;
  result.largest_error = 0.5 * g.largest_error;
  result.reference.clear();
  for (double f : g.reference) result.reference.push_back(0.5 * f);
  if (g.taps.empty()) return result;
  // H(z) = (z^{-(N-1)/2} + G(z^2)) / 2.
  result.taps.assign(static_cast<std::size_t>(length), 0.0);
  for (std::size_t i = 0; i < g.taps.size(); ++i) result.taps[2 * i] = 0.5 * g.taps[i];
  result.taps[static_cast<std::size_t>(length - 1) / 2] = 0.5;
  return result;
}

}  // namespace remez
