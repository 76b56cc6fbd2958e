#include "coefgen/roundoff.hpp"

#include <algorithm>
#include <cmath>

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

// Bounds on sum |h(n)| and sum h(n)^2 over n >= N, from the modes of the
// path: for n past the numerator's degree, h(n) = sum_i R_i p_i^n with
// R_i = B(1/p_i) / prod_{j != i} (1 - p_j / p_i), so the tails are at most
// sum_i |R_i| |p_i|^N / (1 - |p_i|), and (sum_i |R_i| |p_i|^N /
// sqrt(1 - |p_i|^2))^2. False when two poles (nearly) coincide.
bool modal_tails(const std::vector<Biquad>& path, const std::vector<std::complex<double>>& poles,
                 std::size_t n, double& l1, double& l2) {
  l1 = l2 = 0.0;
  double root_l2 = 0.0;
  for (std::size_t i = 0; i < poles.size(); ++i) {
    const std::complex<double> u = 1.0 / poles[i];
    std::complex<double> num = 1.0, den = 1.0;
    for (const Biquad& s : path) num *= s.b[0] + u * (s.b[1] + u * s.b[2]);
    for (std::size_t j = 0; j < poles.size(); ++j) {
      if (j == i) continue;
      const std::complex<double> f = 1.0 - poles[j] * u;
      if (std::abs(f) < kDistinctPoles) return false;
      den *= f;
    }
    const double m = std::abs(poles[i]);
    const double decayed = std::abs(num / den) * std::pow(m, static_cast<double>(n));
    l1 += decayed / (1.0 - m);
    root_l2 += decayed / std::sqrt(1.0 - m * m);
  }
  l2 = root_l2 * root_l2;
  return std::isfinite(l1) && std::isfinite(l2);
}

// The same bounds from each section's own decay: a section whose poles have
// modulus r at most has |h_s(n)| <= |b|_1 (n + 1) r^(n-2), and a cascade's
// response at n >= N has a section past N / (its length) in each term:
// tail_N(h) <= sum_s tail_{N/L}(h_s) prod_{j != s} |h_j|_1.
void decay_tails(const std::vector<Biquad>& path, std::size_t n, double& l1, double& l2) {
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
  l1 = 0.0;
  for (std::size_t s = 0; s < path.size(); ++s) {
    double term = tail[s];
    for (std::size_t j = 0; j < path.size(); ++j) term *= j == s ? 1.0 : whole[j];
    l1 += term;
  }
  l2 = l1 * l1;
}

// The norms of one path from its impulse response h (n samples) and the
// bound on the rest.
PathNorms measured(const std::vector<Biquad>& path, const std::vector<std::complex<double>>& poles,
                   const std::vector<double>& h) {
  PathNorms norms;
  norms.dc = cascade_response(path, path.size(), 0.0).real();
  for (const auto& p : poles) {
    if (std::abs(p) >= kStableModulus) norms.bounded = norms.accurate = false;
  }
  if (!norms.bounded) return norms;
  double s1 = 0.0, s2 = 0.0;
  for (const double v : h) {
    s1 += std::fabs(v);
    s2 += v * v;
  }
  double t1 = 0.0, t2 = 0.0;
  if (!modal_tails(path, poles, h.size(), t1, t2)) decay_tails(path, h.size(), t1, t2);
  norms.l1 = s1 + t1;
  norms.l2_squared = s2 + t2;
  norms.accurate = s1 == 0.0 ? t1 == 0.0 : t1 <= kNormAccuracy * s1 && t2 <= kNormAccuracy * s2;
  return norms;
}

// The first length to try: the slowest pole's decay to 1e-10.
std::size_t first_length(const std::vector<Biquad>& sections, std::size_t first) {
  std::vector<std::complex<double>> all;
  for (std::size_t k = first; k < sections.size(); ++k) {
    for (const auto& p : section_poles(sections[k])) all.push_back(p);
  }
  const double r = std::min(largest_modulus(all), kStableModulus);
  const std::size_t stages = sections.size() - first;
  std::size_t n = 64 + 4 * stages;
  if (r > 0.0)
    n = std::max(n, static_cast<std::size_t>(std::min(std::log(1e-10) / std::log(r), 1e7)) + 4 * stages);
  return std::min(n, kLongestResponse);
}

// The norms of the paths from one point of the cascade to each stage's
// output after it: 1/A(first) (or section first whole), then each later
// section multiplied in, the impulse response filtered one section at a
// time. With `fixed_length` the responses have that length, and the norms
// are upper bounds however loose; else the length grows until every
// tail's bound is below kNormAccuracy of its sum.
std::vector<PathNorms> norms_along(const std::vector<Biquad>& sections, std::size_t first, bool feedback_only,
                                   std::size_t fixed_length = 0) {
  const Biquad head = feedback_only ? Biquad{{1.0, 0.0, 0.0}, sections[first].a} : sections[first];
  std::size_t n = fixed_length > 0 ? fixed_length : first_length(sections, first);
  for (;;) {
    std::vector<PathNorms> out;
    std::vector<Biquad> path;
    std::vector<std::complex<double>> poles;
    std::vector<double> h(n, 0.0);
    h[0] = 1.0;
    bool all_accurate = true, stable = true;
    for (std::size_t k = first; k < sections.size(); ++k) {
      const Biquad& s = k == first ? head : sections[k];
      path.push_back(s);
      for (const auto& p : section_poles(s)) poles.push_back(p);
      filter_in_place(s, h);
      out.push_back(measured(path, poles, h));
      stable = stable && out.back().bounded;
      all_accurate = all_accurate && out.back().accurate;
    }
    if (fixed_length > 0 || all_accurate || !stable || n >= kLongestResponse) return out;
    n = std::min(n * 4, kLongestResponse);
  }
}

// The norms of the paths from each stage's rounding to the output,
// 1/A(j) H(j+1) ... H(K): the response of the sections after j is kept
// from one j to the one before it (a section filtered in), so the whole
// costs two sections' work per stage.
std::vector<PathNorms> noise_paths(const std::vector<Biquad>& sections) {
  std::size_t n = first_length(sections, 0);
  for (;;) {
    std::vector<PathNorms> out(sections.size());
    std::vector<double> later(n, 0.0), h;
    later[0] = 1.0;
    std::vector<Biquad> rest;  // the sections after j
    bool all_accurate = true, stable = true;
    for (std::size_t j = sections.size(); j-- > 0;) {
      const Biquad feedback{{1.0, 0.0, 0.0}, sections[j].a};
      std::vector<Biquad> path{feedback};
      path.insert(path.end(), rest.begin(), rest.end());
      std::vector<std::complex<double>> poles;
      for (const Biquad& s : path) {
        for (const auto& p : section_poles(s)) poles.push_back(p);
      }
      h = later;
      filter_in_place(feedback, h);
      out[j] = measured(path, poles, h);
      stable = stable && out[j].bounded;
      all_accurate = all_accurate && out[j].accurate;
      filter_in_place(sections[j], later);
      rest.insert(rest.begin(), sections[j]);
    }
    if (all_accurate || !stable || n >= kLongestResponse) return out;
    n = std::min(n * 4, kLongestResponse);
  }
}

}  // namespace

PathNorms path_norms(const std::vector<Biquad>& sections, std::size_t first, std::size_t last,
                     bool feedback_only) {
  return norms_along(
             std::vector<Biquad>(sections.begin(), sections.begin() + static_cast<std::ptrdiff_t>(last)),
             first, feedback_only)
      .back();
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
  for (std::size_t j = 0; j < stages; ++j) from_point.push_back(norms_along(s, j, true, kBetweenLength));
  const std::vector<PathNorms> from_input = norms_along(s, 0, false);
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
