#include "iir/digital_design.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "dsp/golden_section.hpp"
#include "dsp/quadratic.hpp"
#include "iir/elliptic_functions.hpp"

namespace iir::exact {

namespace {

using cplx = std::complex<double>;

// log(1 + x) and acosh(1 + x) for a selectivity 1 + x near 1, where
// forming 1 + x first would lose the digits of x.
double log_of_sigma(double sigma) { return std::log1p(sigma - 1.0); }
double acosh_of_sigma(double sigma) {
  const double x = sigma - 1.0;
  return std::log1p(x + std::sqrt(x * (sigma + 1.0)));
}

// The selectivity of a bandpass or bandstop for the given passband edges:
// the smaller of the two stopband edges' images in the lowpass.
double band_sigma(Band band, double p1, double p2, double s1, double s2) {
  const double w0sq = p1 * p2, bw = p2 - p1;
  const auto image = [&](double s) {
    const double lowpass = (s * s - w0sq) / (bw * s);
    return band == Band::bandpass ? std::abs(lowpass) : 1.0 / std::abs(lowpass);
  };
  return std::min(image(s1), image(s2));
}

// The point of [lo, hi] where f is largest, f being unimodal there, by
// golden-section search; the ends themselves are candidates too.
template <typename F>
double maximise(F f, double lo, double hi) {
  const auto narrow = [](double a, double b) { return !(b - a > 1e-15 * b); };
  const dsp::GoldenBracket g = dsp::golden_section_max(f, lo, hi, 200, narrow);
  const double a = g.a, b = g.b;
  double best = (a + b) / 2.0;
  for (double x : {lo, hi})
    if (f(x) > f(best)) best = x;
  return best;
}

}  // namespace

bool edges_valid(const Specification& s) {
  switch (s.band) {
    case Band::lowpass: return s.wp > 0.0 && s.ws > 0.0 && s.wp < s.ws;
    case Band::highpass: return s.wp > 0.0 && s.ws > 0.0 && s.ws < s.wp;
    case Band::bandpass: return s.ws1 > 0.0 && s.ws1 < s.wp1 && s.wp1 < s.wp2 && s.wp2 < s.ws2;
    case Band::bandstop: return s.wp1 > 0.0 && s.wp1 < s.ws1 && s.ws1 < s.ws2 && s.ws2 < s.wp2;
  }
  return false;
}

bool sampling_valid(const Specification& s) {
  const double top = is_band(s.band) ? std::max({s.ws1, s.ws2, s.wp1, s.wp2}) : std::max(s.ws, s.wp);
  return std::isfinite(s.fs) && 2.0 * top < s.fs;
}

bool stopband_valid(double as) { return as > 0.0 && as <= 150.0; }

bool passband_valid(double ap, double as) { return ap > 0.0 && ap <= 10.0 && ap < as; }

double prewarp(double w, double fs) { return std::tan(std::numbers::pi * w / fs); }

namespace {
Geometry geometry(const Specification& s, bool move_bandstop_edges);
}  // namespace

Geometry band_geometry(const Specification& s) { return geometry(s, true); }

Geometry entered_geometry(const Specification& s) { return geometry(s, false); }

namespace {

Geometry geometry(const Specification& s, bool move_bandstop_edges) {
  Geometry g;
  g.band = s.band;
  switch (s.band) {
    case Band::lowpass:
    case Band::highpass: {
      const double p = prewarp(s.wp, s.fs), q = prewarp(s.ws, s.fs);
      g.scale = p;
      g.sigma = s.band == Band::lowpass ? q / p : p / q;
      return g;
    }
    case Band::bandpass:
    case Band::bandstop: {
      double p1 = prewarp(s.wp1, s.fs), p2 = prewarp(s.wp2, s.fs);
      const double s1 = prewarp(s.ws1, s.fs), s2 = prewarp(s.ws2, s.fs);
      if (s.band == Band::bandstop && move_bandstop_edges) {
        // Each passband edge may move towards its stopband edge: the
        // passband then grows, and the filter still meets the entered one.
        const double moved1 = maximise([&](double x) { return band_sigma(s.band, x, p2, s1, s2); }, p1, s1);
        if (band_sigma(s.band, moved1, p2, s1, s2) > band_sigma(s.band, p1, p2, s1, s2)) p1 = moved1;
        const double moved2 = maximise([&](double x) { return band_sigma(s.band, p1, x, s1, s2); }, s2, p2);
        if (band_sigma(s.band, p1, moved2, s1, s2) > band_sigma(s.band, p1, p2, s1, s2)) p2 = moved2;
      }
      g.w0sq = p1 * p2;
      g.bw = p2 - p1;
      g.sigma = band_sigma(s.band, p1, p2, s1, s2);
      return g;
    }
  }
  return g;
}

}  // namespace

std::pair<double, double> passband_edges(const Geometry& g, double fs) {
  // Omega1 Omega2 = w0sq and Omega2 - Omega1 = bw.
  const double lower = 2.0 * g.w0sq / (g.bw + std::sqrt(g.bw * g.bw + 4.0 * g.w0sq));
  const auto edge = [&](double omega) { return std::atan(omega) * fs / std::numbers::pi; };
  return {edge(lower), edge(lower + g.bw)};
}

double minimum_order(Prototype prototype, double ap, double as, double sigma) {
  const double d = db_excess(as) / db_excess(ap);
  switch (prototype) {
    case Prototype::butterworth: return std::log(d) / (2.0 * log_of_sigma(sigma));
    case Prototype::chebyshev1:
    case Prototype::chebyshev2: return std::acosh(std::sqrt(d)) / acosh_of_sigma(sigma);
    case Prototype::elliptic: {
      const double x = sigma - 1.0;
      const Modulus k{1.0 / sigma, std::sqrt(x * (sigma + 1.0)) / sigma};
      return degree_ratio(k, modulus_of(std::sqrt(1.0 / d)));
    }
    case Prototype::bessel: {
      // The attenuation at sigma does not grow steadily with the order
      // (it tends to that of a Gaussian): the orders are tried in turn.
      for (int32_t n = 1; n <= kMaxOrder; ++n)
        if (bessel_attenuation(n, ap, sigma) >= as) return n;
      return std::numeric_limits<double>::infinity();
    }
  }
  return 0.0;
}

namespace {

// The roots after the band transformation, in the analogue band variable.
// Zeros at infinity are counted, those at the origin too.
struct BandRoots {
  Roots roots;
  int32_t at_infinity = 0;
  int32_t at_origin = 0;
};

void add_root(Roots& out, cplx s) {
  if (s.imag() == 0.0)
    out.reals.push_back(s.real());
  else
    out.pairs.push_back(s.imag() > 0.0 ? s : std::conj(s));
}

// The two band roots of one prototype root p: s^2 - p bw s + w0sq = 0
// (bandpass, from p = (s^2 + w0sq)/(bw s)) or s^2 - (bw/p) s + w0sq = 0
// (bandstop, from p = bw s/(s^2 + w0sq)).
std::pair<cplx, cplx> band_pair(Band band, cplx p, const Geometry& g) {
  const cplx t = band == Band::bandpass ? p * g.bw / 2.0 : g.bw / (2.0 * p);
  return dsp::centred_quadratic_roots(t, g.w0sq);
}

BandRoots transform(const Roots& r, int32_t infinite, const Geometry& g) {
  BandRoots out;
  switch (g.band) {
    case Band::lowpass:
      for (cplx p : r.pairs) out.roots.pairs.push_back(g.scale * p);
      for (double p : r.reals) out.roots.reals.push_back(g.scale * p);
      for (double w : r.axis) out.roots.axis.push_back(g.scale * w);
      out.at_infinity = infinite;
      break;
    case Band::highpass:
      for (cplx p : r.pairs) out.roots.pairs.push_back(std::conj(g.scale / p));
      for (double p : r.reals) out.roots.reals.push_back(g.scale / p);
      for (double w : r.axis) out.roots.axis.push_back(g.scale / w);
      out.at_origin = infinite;
      break;
    case Band::bandpass:
    case Band::bandstop:
      for (cplx p : r.pairs) {
        const auto [s1, s2] = band_pair(g.band, p, g);
        add_root(out.roots, s1);
        add_root(out.roots, s2);
      }
      for (double p : r.reals) {
        const auto [s1, s2] = band_pair(g.band, p, g);
        if (s1.imag() == 0.0) {
          out.roots.reals.push_back(s1.real());
          out.roots.reals.push_back(s2.real());
        } else {
          add_root(out.roots, s1);  // a conjugate pair: s2 = conj(s1)
        }
      }
      for (double w : r.axis) {
        // j w maps to j a and -j w0sq/a (bandpass) or to j a and j w0sq/a
        // (bandstop), a the larger root, formed without cancellation.
        const double h = g.band == Band::bandpass ? w * g.bw / 2.0 : g.bw / (2.0 * w);
        const double a = h + std::sqrt(h * h + g.w0sq);
        out.roots.axis.push_back(a);
        out.roots.axis.push_back(g.w0sq / a);
      }
      if (g.band == Band::bandpass) {
        out.at_infinity = infinite;
        out.at_origin = infinite;
      } else {
        for (int32_t i = 0; i < infinite; ++i) out.roots.axis.push_back(std::sqrt(g.w0sq));
      }
      break;
  }
  return out;
}

cplx bilinear(cplx s) { return (1.0 + s) / (1.0 - s); }

// One factor of a section: a conjugate pair (two roots), or one real root.
struct Unit {
  cplx z;  // the member with a non-negative imaginary part
  bool pair = false;
  std::array<double, 3> poly{};  // 1, c1, c2 of 1 + c1 x + c2 x^2 (x = 1/z) for a pair, 1, -z for a real
};

Unit pair_unit(cplx z) { return {z, true, {1.0, -2.0 * z.real(), std::norm(z)}}; }
Unit real_unit(double z) { return {z, false, {1.0, -z, 0.0}}; }
// A zero pair on the unit circle at the image of j w: cos(2 atan w) =
// (1 - w^2)/(1 + w^2), and |z| = 1 exactly.
Unit circle_unit(double w) {
  const double c = (1.0 - w * w) / (1.0 + w * w), s = 2.0 * w / (1.0 + w * w);
  return {cplx(c, s), true, {1.0, -2.0 * c, 1.0}};
}

std::vector<Unit> digital_units(const BandRoots& b, bool zeros) {
  std::vector<Unit> units;
  for (cplx s : b.roots.pairs) units.push_back(pair_unit(bilinear(s)));
  for (double s : b.roots.reals) units.push_back(real_unit(bilinear(s).real()));
  for (double w : b.roots.axis) units.push_back(circle_unit(w));
  if (zeros) {
    for (int32_t i = 0; i < b.at_infinity; ++i) units.push_back(real_unit(-1.0));
    for (int32_t i = 0; i < b.at_origin; ++i) units.push_back(real_unit(1.0));
  }
  return units;
}

std::array<double, 3> product(const std::array<double, 3>& u, const std::array<double, 3>& v) {
  // Two real first-order factors 1 + u1 x and 1 + v1 x.
  return {1.0, u[1] + v[1], u[1] * v[1]};
}

// Takes the unit nearest to p from `units` (preferring, when `want_pair`,
// a pair, and otherwise a real one when there is one).
std::size_t nearest(const std::vector<Unit>& units, cplx p, int want) {
  // want: 0 any, 1 real units only, 2 pairs only
  std::size_t best = units.size();
  double best_distance = 0.0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if ((want == 1 && units[i].pair) || (want == 2 && !units[i].pair)) continue;
    const double d = std::abs(units[i].z - p);
    if (best == units.size() || d < best_distance) best = i, best_distance = d;
  }
  return best;
}

Unit take(std::vector<Unit>& units, std::size_t i) {
  const Unit u = units[i];
  units.erase(units.begin() + static_cast<std::ptrdiff_t>(i));
  return u;
}

std::size_t count_reals(const std::vector<Unit>& units) {
  return static_cast<std::size_t>(
      std::count_if(units.begin(), units.end(), [](const Unit& u) { return !u.pair; }));
}

// The sections from the digital zeros and poles: the pole pair closest to
// the unit circle first takes the zero pair nearest to it and becomes the
// last section, and so on outwards. Two real poles share a section; so do
// two real zeros.
std::vector<dsp::Biquad> pair_sections(std::vector<Unit> poles, std::vector<Unit> zeros) {
  std::vector<dsp::Biquad> reversed;
  while (!poles.empty()) {
    std::size_t closest = 0;
    for (std::size_t i = 1; i < poles.size(); ++i)
      if (1.0 - std::abs(poles[i].z) < 1.0 - std::abs(poles[closest].z)) closest = i;
    const Unit pole = take(poles, closest);
    dsp::Biquad section;
    std::array<double, 3> a = pole.poly;
    int32_t order = pole.pair ? 2 : 1;
    if (!pole.pair) {
      // A second real pole, the next closest to the circle.
      std::size_t second = poles.size();
      for (std::size_t i = 0; i < poles.size(); ++i)
        if (!poles[i].pair && (second == poles.size() || std::abs(poles[i].z) > std::abs(poles[second].z)))
          second = i;
      if (second < poles.size()) {
        a = product(a, take(poles, second).poly);
        order = 2;
      }
    }
    std::array<double, 3> b{1.0, 0.0, 0.0};
    if (!zeros.empty()) {
      std::size_t z = nearest(zeros, pole.z, 0);
      if (order == 2 && !zeros[z].pair && count_reals(zeros) < 2 && nearest(zeros, pole.z, 2) < zeros.size())
        z = nearest(zeros, pole.z, 2);  // a lone real zero is left to a lone real pole
      if (order == 1 && zeros[z].pair && nearest(zeros, pole.z, 1) < zeros.size())
        z = nearest(zeros, pole.z, 1);
      const Unit first = take(zeros, z);
      b = first.poly;
      if (!first.pair && order == 2) {
        const std::size_t other = nearest(zeros, pole.z, 1);
        if (other < zeros.size()) b = product(b, take(zeros, other).poly);
      }
    }
    section.b = b;
    section.a = a;
    reversed.push_back(section);
  }
  // Zeros left over (none in the designs here) would be dropped silently;
  // every prototype has as many zeros as poles once those at infinity count.
  return {reversed.rbegin(), reversed.rend()};
}

// |B(z)/A(z)| of a monic section at a point z of the unit circle.
double section_gain(const dsp::Biquad& s, cplx z) {
  const cplx x = 1.0 / z;
  const cplx num = s.b[0] + x * (s.b[1] + x * s.b[2]);
  const cplx den = s.a[0] + x * (s.a[1] + x * s.a[2]);
  return std::abs(num) / std::abs(den);
}

// Whether the gain k folds into the first numerator with every nonzero
// coefficient a normal double.
bool folds_into_first(double k, const dsp::Biquad& first) {
  if (!std::isnormal(k)) return false;
  return std::all_of(first.b.begin(), first.b.end(), [&](double c) {
    const double scaled = c * k;
    return c == 0.0 || (std::isnormal(scaled) && std::abs(scaled) < 0x1p1000);
  });
}

void append_roots(std::vector<cplx>& out, const std::vector<Unit>& units) {
  for (const Unit& u : units) {
    out.push_back(u.z);
    if (u.pair) out.push_back(std::conj(u.z));
  }
}

// A product of positive factors kept as a mantissa and a power of two, so
// that a long cascade of small or large factors neither underflows nor
// overflows (each scaling by a power of two is exact).
struct ScaledProduct {
  double mantissa = 1.0;
  int exponent = 0;
  void times(double x) {
    int e = 0;
    mantissa = std::frexp(mantissa * x, &e);
    exponent += e;
  }
};

// The gain k that gives the prototype's gain dc_gain at the image of its
// Omega = 0, where that gain is known: z = 1 (lowpass, bandstop), z = -1
// (highpass), the passband centre (bandpass). It is folded into the first
// numerator, or spread evenly over the sections as powers of two where it
// lies beyond the range of double (k is then 0 or infinity). The monic
// response there comes from the sections' coefficients, or `from_roots`
// from the zeros and poles themselves: a pole at a distance d from the
// reference then carries a relative error of about eps/d, where the
// coefficients' 1 + a1/z + a2/z^2 carries eps/d^2.
void fold_gain(DigitalDesign& d, const Geometry& g, double dc_gain, bool from_roots = false) {
  cplx reference = 1.0;
  if (g.band == Band::highpass) reference = -1.0;
  if (g.band == Band::bandpass) reference = std::polar(1.0, 2.0 * std::atan(std::sqrt(g.w0sq)));
  ScaledProduct monic;
  if (from_roots) {
    for (const cplx z : d.zeros) monic.times(std::abs(1.0 - z / reference));
    for (const cplx p : d.poles) monic.times(1.0 / std::abs(1.0 - p / reference));
  } else {
    for (const dsp::Biquad& s : d.sections) monic.times(section_gain(s, reference));
  }
  const double scale = dc_gain / monic.mantissa;
  d.gain = std::ldexp(scale, -monic.exponent);
  if (std::isnormal(d.gain)) {
    for (double& c : d.sections.front().b) c *= d.gain;
    return;
  }
  d.gain_spread = true;
  const int count = static_cast<int>(d.sections.size());
  const int share = -monic.exponent / count;
  for (dsp::Biquad& s : d.sections)
    for (double& c : s.b) c = std::ldexp(c, share);
  for (double& c : d.sections.front().b) c = std::ldexp(c * scale, -monic.exponent - share * count);
}

}  // namespace

DigitalDesign digital_design(Prototype prototype, int32_t n, const Specification& spec, const Geometry& g) {
  const AnaloguePrototype p = analogue_prototype(prototype, n, spec.ap, spec.as, g.sigma);
  const BandRoots band_poles = transform(p.poles, 0, g);
  const BandRoots band_zeros = transform(p.zeros, p.poles.count() - p.zeros.count(), g);
  const std::vector<Unit> poles = digital_units(band_poles, false);
  const std::vector<Unit> zeros = digital_units(band_zeros, true);

  DigitalDesign d;
  append_roots(d.zeros, zeros);
  append_roots(d.poles, poles);
  d.sections = pair_sections(poles, zeros);

  // The image of the prototype's Omega = 0, where its gain is known:
  // z = 1 (lowpass, bandstop), z = -1 (highpass), the passband centre.
  cplx reference = 1.0;
  if (g.band == Band::highpass) reference = -1.0;
  if (g.band == Band::bandpass) reference = std::polar(1.0, 2.0 * std::atan(std::sqrt(g.w0sq)));
  double monic = 1.0;
  for (const dsp::Biquad& s : d.sections) monic *= section_gain(s, reference);
  d.gain = p.dc_gain / monic;
  if (folds_into_first(d.gain, d.sections.front())) {
    for (double& c : d.sections.front().b) c *= d.gain;
    return d;
  }
  // A gain beyond double's normal range (poles crowded at z = +-1 make the
  // monic sections' gain at the reference huge): log k shared out, each
  // section's numerator scaled by its part.
  double log_gain = std::log(p.dc_gain);
  for (const dsp::Biquad& s : d.sections) log_gain -= std::log(section_gain(s, reference));
  const double share = std::exp(log_gain / static_cast<double>(d.sections.size()));
  for (dsp::Biquad& s : d.sections)
    for (double& c : s.b) c *= share;
  d.gain_spread = true;
  return d;
}

DigitalDesign row_design(Prototype prototype, int32_t n, const Specification& spec,
                         const std::vector<std::array<double, 3>>& report_denominators) {
  const Geometry g = entered_geometry(spec);
  const AnaloguePrototype p = analogue_prototype(prototype, n, spec.ap, spec.as, g.sigma);

  // The rows of the report: the real pole first, then the pairs from the
  // most to the least damped (the real part ascending).
  std::vector<cplx> rows(p.poles.reals.begin(), p.poles.reals.end());
  std::vector<cplx> pairs = p.poles.pairs;
  std::stable_sort(pairs.begin(), pairs.end(), [](cplx a, cplx b) { return a.real() < b.real(); });
  rows.insert(rows.end(), pairs.begin(), pairs.end());

  // Each section's poles as one unit (a pair, or one real pole) or two
  // real units.
  std::vector<std::vector<Unit>> section_poles;
  const auto one = [](cplx s) {
    return s.imag() == 0.0 ? real_unit(bilinear(s).real()) : pair_unit(bilinear(s));
  };
  for (const cplx row : rows) {
    const bool real = row.imag() == 0.0;
    switch (g.band) {
      case Band::lowpass: section_poles.push_back({one(g.scale * row)}); break;
      case Band::highpass: section_poles.push_back({one(std::conj(g.scale / row))}); break;
      case Band::bandpass:
      case Band::bandstop: {
        const auto [s1, s2] = band_pair(g.band, row, g);
        if (!real) {
          section_poles.push_back({pair_unit(bilinear(s1))});
          section_poles.push_back({pair_unit(bilinear(s2))});
        } else if (s1.imag() == 0.0) {
          section_poles.push_back({real_unit(bilinear(s1).real()), real_unit(bilinear(s2).real())});
        } else {
          section_poles.push_back({pair_unit(bilinear(s1))});  // s2 = conj(s1)
        }
        break;
      }
    }
  }
  const auto denominator = [](const std::vector<Unit>& units) {
    return units.size() == 2 ? product(units[0].poly, units[1].poly) : units[0].poly;
  };

  // The two sections of a band pole pair in the order of the report's two,
  // whichever factor its zero finder returned first.
  if (is_band(g.band) && report_denominators.size() == section_poles.size()) {
    const auto distance = [](const std::array<double, 3>& a, const std::array<double, 3>& r) {
      return std::abs(a[1] - r[1]) + std::abs(a[2] - r[2]);
    };
    for (std::size_t i = n % 2 == 1 ? 1 : 0; i + 1 < section_poles.size(); i += 2) {
      const auto d0 = denominator(section_poles[i]), d1 = denominator(section_poles[i + 1]);
      const auto &r0 = report_denominators[i], &r1 = report_denominators[i + 1];
      if (distance(d0, r1) + distance(d1, r0) < distance(d0, r0) + distance(d1, r1))
        std::swap(section_poles[i], section_poles[i + 1]);
    }
  }

  // The zeros of a section of the type: at z = -1 (the analogue zeros at
  // infinity), at z = 1 (those at s = 0), both for a bandpass, or the notch
  // pair at the image of the band centre for a bandstop.
  const auto zeros_of = [&](bool first_order) -> std::vector<Unit> {
    switch (g.band) {
      case Band::lowpass:
        return first_order ? std::vector<Unit>{real_unit(-1.0)}
                           : std::vector<Unit>{real_unit(-1.0), real_unit(-1.0)};
      case Band::highpass:
        return first_order ? std::vector<Unit>{real_unit(1.0)}
                           : std::vector<Unit>{real_unit(1.0), real_unit(1.0)};
      case Band::bandpass: return {real_unit(1.0), real_unit(-1.0)};
      case Band::bandstop: return {circle_unit(std::sqrt(g.w0sq))};
    }
    return {};
  };

  DigitalDesign d;
  for (const std::vector<Unit>& poles : section_poles) {
    const bool first_order = poles.size() == 1 && !poles[0].pair;
    const std::vector<Unit> zeros = zeros_of(first_order);
    dsp::Biquad section;
    section.a = denominator(poles);
    section.b = zeros.size() == 2 ? product(zeros[0].poly, zeros[1].poly) : zeros[0].poly;
    d.sections.push_back(section);
    append_roots(d.poles, poles);
    append_roots(d.zeros, zeros);
  }
  fold_gain(d, g, p.dc_gain, true);
  return d;
}

}  // namespace iir::exact
