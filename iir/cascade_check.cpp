#include "iir/cascade_check.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <string>
#include <utility>

#include "console/format.hpp"

namespace iir {

namespace {

using Interval = std::pair<double, double>;

// log10 |H(e^(j theta))| of the cascade. The magnitude is multiplied up
// section by section with its power of two split off after each one, so
// that a cascade of very small or very large gain stays in range without a
// logarithm per section.
double log10_gain(const std::vector<Biquad>& sections, double theta) {
  const std::complex<double> zi = std::polar(1.0, -theta);  // z^-1
  double mantissa = 1.0;
  long exponent = 0;
  for (const Biquad& s : sections) {
    const std::complex<double> num = s.b[0] + zi * (s.b[1] + zi * s.b[2]);
    const std::complex<double> den = s.a[0] + zi * (s.a[1] + zi * s.a[2]);
    int e = 0;
    mantissa = std::frexp(mantissa * (std::abs(num) / std::abs(den)), &e);
    exponent += e;
  }
  return std::log10(mantissa) + static_cast<double>(exponent) * std::log10(2.0);
}

// Grid points per passband interval before the peak is refined.
constexpr int kGridIntervals = 2048;

// The largest log10 gain over the intervals (angles): a dense grid, then
// golden-section refinement between the neighbours of the best point.
double log10_peak(const std::vector<Biquad>& sections, const std::vector<Interval>& intervals) {
  double best = -INFINITY;
  for (const auto& [lo, hi] : intervals) {
    const double step = (hi - lo) / kGridIntervals;
    int at = 0;
    double top = -INFINITY;
    for (int k = 0; k <= kGridIntervals; ++k) {
      const double g = log10_gain(sections, lo + step * k);
      if (g > top) {
        top = g;
        at = k;
      }
    }
    double a = lo + step * std::max(at - 1, 0), b = lo + step * std::min(at + 1, kGridIntervals);
    const double r = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - r * (b - a), d = a + r * (b - a);
    double gc = log10_gain(sections, c), gd = log10_gain(sections, d);
    for (int i = 0; i < 60; ++i) {
      if (gc > gd) {
        b = d;
        d = c;
        gd = gc;
        c = b - r * (b - a);
        gc = log10_gain(sections, c);
      } else {
        a = c;
        c = d;
        gc = gd;
        d = a + r * (b - a);
        gd = log10_gain(sections, d);
      }
    }
    best = std::max({best, top, gc, gd});
  }
  return best;
}

struct Edges {
  std::vector<float> pass, stop;         // rad/s, ascending
  std::vector<Interval> pass_intervals;  // rad/s
};

Edges edges_of(int32_t type, const Request& r) {
  const double half = r.fs / 2.0;
  switch (type) {
    case kLowpass: return {{r.wp}, {r.ws}, {{0.0, r.wp}}};
    case kHighpass: return {{r.wp}, {r.ws}, {{r.wp, half}}};
    case kBandpass: return {{r.wp1, r.wp2}, {r.ws1, r.ws2}, {{r.wp1, r.wp2}}};
    default: return {{r.wp1, r.wp2}, {r.ws1, r.ws2}, {{0.0, r.wp1}, {r.wp2, half}}};
  }
}

double printed(float v) {
  // The report's exponent field always carries its "E" for a float.
  const std::string field = console::exp_field(v, 14, 7);
  return std::strtod(field.c_str(), nullptr);
}

}  // namespace

bool CascadeCheck::meets() const {
  if (!unstable.empty() || !std::isfinite(log10_peak)) return false;
  return std::none_of(edges.begin(), edges.end(), [](const EdgeAttenuation& e) { return e.missed; });
}

double largest_pole_modulus(const Biquad& s) {
  const double a0 = s.a[0], a1 = s.a[1], a2 = s.a[2];
  if (a2 == 0.0) return std::abs(a1 / a0);
  const double disc = a1 * a1 - 4.0 * a0 * a2;
  if (disc < 0.0) return std::sqrt(a2 / a0);  // a conjugate pair
  // Two real roots: the larger from the sum that does not cancel, the
  // other from the product a2/a0.
  const double big = -(a1 + std::copysign(std::sqrt(disc), a1)) / 2.0;
  return std::max(std::abs(big / a0), std::abs(a2 / big));
}

CascadeCheck check_cascade(const std::vector<Biquad>& sections, int32_t type, const Request& request) {
  CascadeCheck check;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const double modulus = largest_pole_modulus(sections[i]);
    if (!(modulus < 1.0)) check.unstable.push_back({static_cast<int32_t>(i + 1), modulus});
  }

  const double to_angle = 2.0 * std::numbers::pi / request.fs;
  const Edges e = edges_of(type, request);
  std::vector<Interval> angles;
  for (const auto& [lo, hi] : e.pass_intervals) angles.emplace_back(lo * to_angle, hi * to_angle);
  check.log10_peak = log10_peak(sections, angles);
  if (!std::isfinite(check.log10_peak)) return check;

  const auto attenuation = [&](float w) {
    return 20.0 * (check.log10_peak - log10_gain(sections, w * to_angle));
  };
  for (float w : e.pass) {
    const double a = attenuation(w);
    check.edges.push_back({true, w, a, !(a <= request.ap + kEdgeToleranceDb)});
  }
  for (float w : e.stop) {
    const double a = attenuation(w);
    check.edges.push_back({false, w, a, !(a >= request.as - kEdgeToleranceDb)});
  }
  return check;
}

std::vector<Biquad> printed_sections(const AnalogueFilter& reported) {
  std::vector<Biquad> out;
  for (int32_t i = 0; i < reported.nsec; ++i) {
    const Section& s = reported.sections[i];
    Biquad q;
    // (A0 + A1 z + A2 z^2)/(B0 + B1 z + B2 z^2) over z^2, or the
    // first-order (A0 + A1 z)/(B0 + B1 z) over z.
    if (s.b2 != 0.0f) {
      q.b = {printed(s.a2), printed(s.a1), printed(s.a0)};
      q.a = {printed(s.b2), printed(s.b1), printed(s.b0)};
    } else {
      q.b = {printed(s.a1), printed(s.a0), 0.0};
      q.a = {printed(s.b1), printed(s.b0), 0.0};
    }
    out.push_back(q);
  }
  return out;
}

}  // namespace iir
