#include "coefgen/roundoff.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "coefgen/impulse_sums.hpp"
#include "coefgen/noise_gain.hpp"
#include "dsp/quadratic.hpp"

namespace coefgen {
namespace {

constexpr std::size_t kLongestResponse = std::size_t{1} << 22;
constexpr double kStableModulus = 1.0 - 1e-12;
// Poles closer than this (relative) make the modes ill-conditioned: the
// sections' own decay bounds the tail then.
constexpr double kDistinctPoles = 1e-6;

std::vector<std::complex<double>> section_poles(const Biquad& s) {
  std::vector<std::complex<double>> poles;
  for (const std::complex<double>& p : dsp::quadratic_roots(1.0, s.a[0], s.a[1])) {
    if (p != 0.0) poles.push_back(p);
  }
  return poles;
}

double largest_modulus(const std::vector<std::complex<double>>& poles) {
  double r = 0.0;
  for (const auto& p : poles) r = std::max(r, std::abs(p));
  return r;
}

// A bound on sum |h(n)| over n >= N from the modes of the path: for n
// past the numerator's degree, h(n) = sum_i R_i p_i^n with
// R_i = B(1/p_i) / prod_{j != i} (1 - p_j / p_i), so the tail is at most
// sum_i |R_i| |p_i|^N / (1 - |p_i|). The modal constants |R_i| and |p_i|
// of a path are worked out once; none when two poles (nearly) coincide.
struct Modes {
  bool distinct = true;
  std::vector<double> constant, modulus;
};

Modes path_modes(const std::vector<Biquad>& path, const std::vector<std::complex<double>>& poles) {
  Modes modes;
  for (std::size_t i = 0; i < poles.size(); ++i) {
    const std::complex<double> u = 1.0 / poles[i];
    std::complex<double> num = 1.0, den = 1.0;
    for (const Biquad& s : path) num *= s.b[0] + u * (s.b[1] + u * s.b[2]);
    for (std::size_t j = 0; j < poles.size(); ++j) {
      if (j == i) continue;
      const std::complex<double> f = 1.0 - poles[j] * u;
      if (std::norm(f) < kDistinctPoles * kDistinctPoles) {
        modes.distinct = false;
        return modes;
      }
      den *= f;
    }
    modes.constant.push_back(std::abs(num / den));
    modes.modulus.push_back(std::abs(poles[i]));
  }
  return modes;
}

// The tail at N from the modes; false when a mode's bound is not finite.
bool modal_tail(const Modes& modes, std::size_t n, double& l1) {
  l1 = 0.0;
  if (!modes.distinct) return false;
  for (std::size_t i = 0; i < modes.constant.size(); ++i) {
    const double m = modes.modulus[i];
    l1 += modes.constant[i] * std::pow(m, static_cast<double>(n)) / (1.0 - m);
  }
  return std::isfinite(l1);
}

// The same bound from each section's own decay: a section whose poles have
// modulus r at most has |h_s(n)| <= |b|_1 (n + 1) r^(n-2), and a cascade's
// response at n >= N has a section past N / (its length) in each term:
// tail_N(h) <= sum_s tail_{N/L}(h_s) prod_{j != s} |h_j|_1.
double decay_tail(const std::vector<Biquad>& path, std::size_t n) {
  const std::size_t m = (n + path.size() - 1) / path.size();
  const double md = static_cast<double>(m);
  std::vector<double> whole, tail;
  for (const Biquad& s : path) {
    const double b = std::fabs(s.b[0]) + std::fabs(s.b[1]) + std::fabs(s.b[2]);
    const double r = largest_modulus(section_poles(s));
    if (r == 0.0) {
      whole.push_back(b);
      tail.push_back(m >= 3 ? 0.0 : b);
      continue;
    }
    whole.push_back(b / (r * r) / ((1.0 - r) * (1.0 - r)));
    tail.push_back(b / (r * r) * std::pow(r, md) * ((md + 1.0) / (1.0 - r) + r / ((1.0 - r) * (1.0 - r))));
  }
  double l1 = 0.0;
  for (std::size_t s = 0; s < path.size(); ++s) {
    double term = tail[s];
    for (std::size_t j = 0; j < path.size(); ++j) term *= j == s ? 1.0 : whole[j];
    l1 += term;
  }
  return l1;
}

bool stable(const std::vector<std::complex<double>>& poles) {
  for (const auto& p : poles) {
    if (std::abs(p) >= kStableModulus) return false;
  }
  return true;
}

// One path of a chain: its sections, their poles and its modes.
struct Path {
  std::vector<Biquad> sections;
  std::vector<std::complex<double>> poles;
  Modes modes;
  bool bounded = true;
};

// The paths of a chain: the first section alone, then each later one
// multiplied in (`chained`), or each section alone.
std::vector<Path> chain_paths(const std::vector<Biquad>& chain, bool chained) {
  std::vector<Path> paths;
  Path path;
  for (const Biquad& s : chain) {
    if (!chained) path = Path{};
    path.sections.push_back(s);
    for (const auto& p : section_poles(s)) path.poles.push_back(p);
    path.bounded = stable(path.poles);
    if (path.bounded) path.modes = path_modes(path.sections, path.poles);
    paths.push_back(path);
  }
  return paths;
}

// The bound on sum |h(n)| over n >= N of a path.
double tail_bound(const Path& path, std::size_t n) {
  double t1 = 0.0;
  return modal_tail(path.modes, n, t1) ? t1 : decay_tail(path.sections, n);
}

// The L1 norm of one path from the sum of its first n samples and the bound
// on the rest.
PathNorms measured(const Path& path, double s1, std::size_t n) {
  PathNorms norms;
  norms.dc = cascade_response(path.sections, path.sections.size(), 0.0).real();
  if (!path.bounded) {
    norms.bounded = norms.accurate = false;
    return norms;
  }
  const double t1 = tail_bound(path, n);
  norms.l1 = s1 + t1;
  norms.accurate = s1 == 0.0 ? t1 == 0.0 : t1 <= kNormAccuracy * s1;
  return norms;
}

// The samples a path needs beyond n for its tail to fall below
// kNormAccuracy of its sum, from its slowest mode (each mode's bound
// decays at least as fast), taking the sum at the most it can grow to (its
// sum and the tail), so that an estimate made while the response still
// builds up does not overshoot; 0 where the modes give no estimate.
std::size_t samples_wanted(const Path& path, double s1, std::size_t n) {
  double t1 = 0.0;
  if (!path.bounded || !modal_tail(path.modes, n, t1) || !(s1 + t1 > 0.0)) return 0;
  double slowest = 0.0;
  for (const double m : path.modes.modulus) slowest = std::max(slowest, m);
  if (!(slowest > 0.0)) return 0;
  const double more = std::log(std::max(t1 / (kNormAccuracy * (s1 + t1)), 1.0)) / -std::log(slowest);
  return static_cast<std::size_t>(std::min(std::ceil(more) + 1.0, 1e9));
}

// The norms of a chain's paths (see chain_paths) from the impulse, the
// sums run side by side. With `fixed_length` every response has that
// length and the norms are upper bounds however loose; else the responses
// grow until every tail's bound is below kNormAccuracy of its sum (or
// kLongestResponse).
std::vector<PathNorms> chain_norms(const std::vector<Biquad>& chain, bool chained,
                                   std::size_t fixed_length = 0) {
  const std::vector<Path> paths = chain_paths(chain, chained);
  ChainSums sums(chain, chained);
  const auto norms_now = [&] {
    std::vector<PathNorms> out;
    for (std::size_t k = 0; k < paths.size(); ++k)
      out.push_back(measured(paths[k], sums.abs_sum(k), sums.samples(k)));
    return out;
  };
  if (fixed_length > 0) {
    sums.finish(fixed_length);
    return norms_now();
  }
  bool any_bounded = false;
  for (const Path& p : paths) any_bounded = any_bounded || p.bounded;
  // A chained path holds every section before it: one pole on the circle
  // leaves the norms after it unbounded, and the analysis says so.
  if (chained && !paths.empty() && !paths.back().bounded) any_bounded = false;
  const std::size_t delay = chained ? paths.size() - 1 : 0;  // the last section's lag
  std::size_t steps = 64 + 4 * chain.size();
  for (;;) {
    sums.run(steps - std::min(steps, sums.samples(0)));
    std::vector<PathNorms> out = norms_now();
    if (!any_bounded) return out;
    const std::size_t n = sums.samples(0);
    std::size_t wanted = 0;
    bool all_accurate = true;
    for (std::size_t k = 0; k < paths.size(); ++k) {
      if (!paths[k].bounded || out[k].accurate) continue;
      all_accurate = false;
      const std::size_t more = samples_wanted(paths[k], sums.abs_sum(k), sums.samples(k));
      wanted = std::max(wanted, more == 0 ? n : more);  // no estimate: twice as many
    }
    if (all_accurate || sums.samples(paths.size() - 1) >= kLongestResponse) return out;
    // From an eighth more to twice as many samples at each check: few
    // checks, and at most twice the samples needed.
    steps = std::min(n + std::clamp(wanted, n / 8, n), kLongestResponse + delay);
  }
}

// The paths from each stage's rounding to the output, 1/A(j) H(j+1) ...
// H(K): their power gains in closed form (noise_gain.hpp), accurate to
// about the rounding over the smallest gap 1 - p q of their equations,
// and their gains at DC.
std::vector<PathNorms> noise_paths(const std::vector<Biquad>& sections) {
  const NoiseGains gains = noise_gains(sections);
  const double error = 64.0 * static_cast<double>(sections.size()) * std::numeric_limits<double>::epsilon() /
                       gains.smallest_gap;
  std::vector<PathNorms> out(sections.size());
  std::vector<Biquad> rest;  // the sections after j
  bool later_stable = true;
  for (std::size_t j = sections.size(); j-- > 0;) {
    std::vector<Biquad> path{Biquad{{1.0, 0.0, 0.0}, sections[j].a}};
    path.insert(path.end(), rest.begin(), rest.end());
    PathNorms& n = out[j];
    n.dc = cascade_response(path, path.size(), 0.0).real();
    later_stable = later_stable && stable(section_poles(sections[j]));
    n.bounded = later_stable;
    // A gain beyond double's range (coefficients near it) stands as the
    // largest finite one, so no infinity reaches the report.
    const bool finite = std::isfinite(gains.l2_squared[j]);
    n.l2_squared = finite ? gains.l2_squared[j] : std::numeric_limits<double>::max();
    n.accurate = n.bounded && finite && gains.solved && error <= kNormAccuracy;
    rest.insert(rest.begin(), sections[j]);
  }
  return out;
}

}  // namespace

std::vector<PathNorms> feedback_norms(const std::vector<Biquad>& sections) {
  std::vector<Biquad> feedback;
  for (const Biquad& s : sections) feedback.push_back(Biquad{{1.0, 0.0, 0.0}, s.a});
  return chain_norms(feedback, false);
}

Roundoff analyse_roundoff(const Program& program, const Coefficients& q, bool with_noise) {
  const Arithmetic& a = program.arithmetic;
  Roundoff r;
  r.lsb = std::ldexp(1.0, -(a.bits - 1));
  const int32_t fraction = product_fraction(a);
  const RoundingError e = rounding_error(a.rounding, fraction);
  r.output_limit = 1.0 - r.lsb;
  r.accumulator_limit = a.accumulator_overflow == Overflow::Saturate
                            ? std::ldexp(1.0, a.accumulator_bits - fraction - a.bits)
                            : 0.0;
  if (!q.iir) {
    double l1 = 0.0, sum = 0.0;
    for (const double h : q.taps) {
      l1 += std::fabs(h);
      sum += h;
    }
    (void)sum;
    r.variances = {e.variance * r.lsb * r.lsb};
    r.random_power = r.variances[0];
    r.offset = e.mean * r.lsb;
    r.power = r.random_power + r.offset * r.offset;
    r.output_bound = {l1 + e.largest * r.lsb};
    r.accumulator_bound = {l1};
    return r;
  }
  const std::vector<Biquad>& s = q.sections;
  const std::size_t stages = s.size();
  // The roundings' paths to the output, to kNormAccuracy; to the stages
  // between (where they add a few LSB to the overflow bound), upper bounds
  // from responses of a fixed length.
  constexpr std::size_t kBetweenLength = 4096;
  const std::vector<PathNorms> to_output = with_noise ? noise_paths(s) : std::vector<PathNorms>(stages);
  std::vector<std::vector<PathNorms>> from_point;
  for (std::size_t j = 0; j < stages; ++j) {
    std::vector<Biquad> chain{Biquad{{1.0, 0.0, 0.0}, s[j].a}};
    chain.insert(chain.end(), s.begin() + static_cast<std::ptrdiff_t>(j) + 1, s.end());
    from_point.push_back(chain_norms(chain, true, kBetweenLength));
  }
  const std::vector<PathNorms> from_input = chain_norms(s, true);
  for (std::size_t j = 0; j < stages; ++j) {
    r.bounded = r.bounded && to_output[j].bounded && from_point[j].back().bounded;
    r.accurate = r.accurate && to_output[j].accurate;
    r.variances.push_back(e.variance * r.lsb * r.lsb);
    r.random_power += e.variance * r.lsb * r.lsb * to_output[j].l2_squared;
    r.offset += e.mean * r.lsb * to_output[j].dc;
  }
  r.power = r.random_power + r.offset * r.offset;
  double input = 1.0;
  for (std::size_t k = 0; k < stages; ++k) {
    double bound = from_input[k].l1;
    for (std::size_t j = 0; j < k; ++j) bound += e.largest * r.lsb * from_point[j][k - j].l1;
    bound += e.largest * r.lsb * (from_point[k][0].l1 - 1.0);  // its earlier roundings, fed back
    r.bounded = r.bounded && from_input[k].bounded;
    r.accurate = r.accurate && from_input[k].accurate;
    const double output = bound + e.largest * r.lsb;
    const Biquad& b = s[k];
    r.output_bound.push_back(output);
    r.accumulator_bound.push_back((std::fabs(b.b[0]) + std::fabs(b.b[1]) + std::fabs(b.b[2])) * input +
                                  (std::fabs(b.a[0]) + std::fabs(b.a[1])) * output);
    input = output;
  }
  return r;
}

double noise_density(const Roundoff& r, const Coefficients& q, double omega) {
  if (!q.iir) return r.variances.empty() ? 0.0 : r.variances[0];
  double density = 0.0;
  const std::complex<double> w = std::polar(1.0, -omega);
  std::complex<double> later = 1.0;  // the sections after k
  for (std::size_t k = q.sections.size(); k-- > 0;) {
    const Biquad& s = q.sections[k];
    const std::complex<double> g = later * section_response(Biquad{{1.0, 0.0, 0.0}, s.a}, w);
    density += r.variances[k] * std::norm(g);
    later *= section_response(s, w);
  }
  return density;
}

}  // namespace coefgen
