#include "iir/cascade_check.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <utility>

namespace iir {

namespace {

using Interval = std::pair<double, double>;
using cplx = std::complex<double>;

// z^-1 at the angle theta, as every evaluation of the cascade takes it.
cplx inverse_z(double theta) { return std::polar(1.0, -theta); }

// The numerator and denominator of one section at z^-1 = zi, by Horner.
// The exact and the fast evaluation below share this arithmetic, so that
// both see the same two complex numbers.
cplx numerator_at(const Biquad& s, cplx zi) { return s.b[0] + zi * (s.b[1] + zi * s.b[2]); }
cplx denominator_at(const Biquad& s, cplx zi) { return s.a[0] + zi * (s.a[1] + zi * s.a[2]); }

// log10 |H(z)| of the cascade at z^-1 = zi: the value every verdict and
// printed number rests on. The magnitude is multiplied up section by
// section with its power of two split off after each one, so that a
// cascade of very small or very large gain stays in range without a
// logarithm per section.
double log10_gain(const std::vector<Biquad>& sections, cplx zi) {
  double mantissa = 1.0;
  long exponent = 0;
  for (const Biquad& s : sections) {
    int e = 0;
    mantissa = std::frexp(mantissa * (std::abs(numerator_at(s, zi)) / std::abs(denominator_at(s, zi))), &e);
    exponent += e;
  }
  return std::log10(mantissa) + static_cast<double>(exponent) * std::log10(2.0);
}

// |c0 + zi (c1 + zi c2)|^2 with the products and sums of the complex
// Horner steps above written out, operand for operand, without the
// library's checks for infinities: at the same zi, the same real and
// imaginary parts for finite values.
double squared_magnitude(const std::array<double, 3>& c, double zr, double zm) {
  const double wr = c[1] + zr * c[2], wm = zm * c[2];                    // c1 + zi c2
  const double re = c[0] + (zr * wr - zm * wm), im = zr * wm + zm * wr;  // c0 + zi w
  return re * re + im * im;
}

// A fast estimate of log10_gain and a bound on its distance from it.
struct Estimate {
  double value = 0.0;
  double error = 0.0;
  bool valid = false;  // false: no bound, only the exact value decides
};

// Squared magnitudes of a section's numerator and denominator are taken
// only inside this range, where their rounding is relative.
constexpr double kSmallestNorm = 0x1p-400, kLargestNorm = 0x1p400;
// The running products are rescaled once they leave this range, so that a
// factor from the range above keeps them normal.
constexpr double kSmallestProduct = 0x1p-500, kLargestProduct = 0x1p500;

// log10_gain from the same numerators and denominators, with |.|^2 in
// place of |.| (no hypot), one product each for the numerators and the
// denominators rescaled only when it grows large, and a single logarithm.
//
// The error bound, with u = 2^-53: log10_gain rounds each section's two
// hypot calls (within 1 ulp each), its division and its product, about
// 6u of relative error per section; here each |.|^2 costs 3u and each
// product u, 4u per section on |H| after the square root. The logarithms
// (within 2 ulp) and the exponent terms add a few u of the value's size.
// The bound below is about twice their sum.
Estimate fast_log10_gain(const std::vector<Biquad>& sections, cplx zi) {
  double num = 1.0, den = 1.0;
  long exponent = 0;  // of 2, in num/den
  for (const Biquad& s : sections) {
    const double nn = squared_magnitude(s.b, zi.real(), zi.imag());
    const double dd = squared_magnitude(s.a, zi.real(), zi.imag());
    if (!(nn >= kSmallestNorm && nn <= kLargestNorm && dd >= kSmallestNorm && dd <= kLargestNorm)) return {};
    num *= nn;
    den *= dd;
    if (!(num >= kSmallestProduct && num <= kLargestProduct)) {
      int e = 0;
      num = std::frexp(num, &e);
      exponent += e;
    }
    if (!(den >= kSmallestProduct && den <= kLargestProduct)) {
      int e = 0;
      den = std::frexp(den, &e);
      exponent -= e;
    }
  }
  int e = 0;
  const double mantissa = std::frexp(num / den, &e);
  exponent += e;
  const double value = 0.5 * (std::log10(mantissa) + static_cast<double>(exponent) * std::log10(2.0));
  constexpr double u = 0x1p-53;
  const double error = u * (16.0 * static_cast<double>(sections.size()) + 16.0 * std::abs(value) + 32.0);
  return {value, error, true};
}

// |H|^2 at every grid point of an interval as mantissa * 2^exponent,
// section by section across the points, at the grid's z^-1 from its
// rotation (within kGridRotationError of the exact one). The quotient of
// the numerators' and denominators' products is rescaled after every four
// sections; each product stays normal, since each |p|^2 lies between
// 2^-180 and 2^200: |p| <= S on the unit circle, S^2 is at most 2^200,
// and a valid point has S^2/|p|^2 below 2^60 with S^2 at least 2^-120.
//
// Its error against Q, |H|^2 in exact arithmetic at the exact z^-1: a
// polynomial p = c0 + c1 w + c2 w^2 with S = |c0| + |c1| + |c2| moves by
// at most (|c1| + 2|c2|) delta <= 2 S delta for z^-1 off by delta, and
// its Horner steps by a few u S, so |p| is within (2 delta + 8u) S/|p|
// of the exact one relatively, and |p|^2 within twice that. Together
// with 3u for each |.|^2 and u for each product the bound below is
// conservative by a factor of two at least; it takes the sum of S/|p|
// over the 2n polynomials as 2n times the largest, which needs neither a
// division nor a square root per polynomial. The exact log10_gain is
// subject to the same Horner rounding, which the bound covers as well.
struct SquaredGain {
  double mantissa = 0.0;  // in [0.5, 1) when valid
  long exponent = 0;
  double rho = 0.0;  // bound on the relative error of the estimate and of the exact value's |H|^2
  bool valid = false;
};

// Largest distance of the grid's rotated z^-1 from polar(1, -theta_k):
// each of the 31 rotations after an exact start rounds within 4u and
// carries the rotation factor's own rounding, 2u, and the angle theta_k
// itself is rounded; 512u bounds their sum with room.
constexpr int kRotationRun = 32;
constexpr double kGridRotationError = 512.0 * 0x1p-53;
// Error terms beyond this relative size leave the estimate undecided.
constexpr double kLargestConditioning = 1e-3;

// frexp of a positive normal number from its bits, which the loop above
// can run in vector lanes; anything else gives a mantissa outside
// [0.5, 1), which the caller rejects, or NaN.
std::pair<double, long> split(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto biased = static_cast<long>((bits >> 52) & 0x7ff);
  const double mantissa =
      std::bit_cast<double>((bits & ~(std::uint64_t{0x7ff} << 52)) | (std::uint64_t{1022} << 52));
  if (biased == 0 || biased == 0x7ff || x < 0.0) return {x, 0};
  return {mantissa, biased - 1022};
}

std::vector<SquaredGain> squared_gains(const std::vector<Biquad>& sections, const CheckGrid::Interval& grid) {
  constexpr std::size_t kBlock = 4;
  const std::size_t count = grid.re.size();
  const double* zr = grid.re.data();
  const double* zm = grid.im.data();
  const auto abs_sum = [](const std::array<double, 3>& c) {
    return std::abs(c[0]) + std::abs(c[1]) + std::abs(c[2]);
  };
  for (const Biquad& s : sections) {
    for (const double sum : {abs_sum(s.b), abs_sum(s.a)})
      if (!(sum * sum >= 0x1p-120 && sum * sum <= 0x1p200)) return std::vector<SquaredGain>(count);
  }
  // closest: the smallest |p|^2/S^2 over the polynomials so far.
  std::vector<double> ratio(count, 1.0), closest(count, 1.0);
  std::vector<long> exponent(count, 0);
  for (std::size_t first = 0; first < sections.size(); first += kBlock) {
    std::vector<double> den(count, 1.0);
    for (std::size_t i = first; i < std::min(first + kBlock, sections.size()); ++i) {
      const std::array<double, 3> b = sections[i].b, a = sections[i].a;
      const double inverse_b = 1.0 / (abs_sum(b) * abs_sum(b)), inverse_a = 1.0 / (abs_sum(a) * abs_sum(a));
      for (std::size_t k = 0; k < count; ++k) {
        const double nn = squared_magnitude(b, zr[k], zm[k]), dd = squared_magnitude(a, zr[k], zm[k]);
        ratio[k] *= nn;
        den[k] *= dd;
        const double sn = nn * inverse_b, sd = dd * inverse_a, least = sn < sd ? sn : sd;
        closest[k] = least < closest[k] ? least : closest[k];
      }
    }
    for (std::size_t k = 0; k < count; ++k) {
      const auto [mantissa, e] = split(ratio[k] / den[k]);
      ratio[k] = mantissa;
      exponent[k] += e;
    }
  }
  // A NaN anywhere ends in the ratio, which then fails the test of its
  // mantissa; a zero |p| makes the error bound infinite.
  constexpr double u = 0x1p-53;
  const double rounding = (16.0 * static_cast<double>(sections.size()) + 16.0) * u;
  std::vector<SquaredGain> out(count);
  for (std::size_t k = 0; k < count; ++k) {
    const double moved = 8.0 * (2.0 * kGridRotationError + 8.0 * u) * 2.0 *
                         static_cast<double>(sections.size()) / std::sqrt(closest[k]);
    // moved <= 1e-3 bounds each S^2/|p|^2 by about 2^58.
    out[k] = {ratio[k], exponent[k], rounding + moved,
              ratio[k] >= 0.5 && ratio[k] < 1.0 && moved <= kLargestConditioning};
  }
  return out;
}

// The grid points that may hold the first largest exact value: those not
// shown below the largest estimate by more than the errors of both sides.
//
// Each estimate r_k is within rho_k of Q_k relatively, and so is the
// |H|^2 the exact log10_gain starts from; that one's own rounding
// (hypot, quotients, products, logarithm) stays within
// eta = (8n + 4|g| + 12)u of its log10 / 2 for any point within a factor
// 4 of the best estimate; points further below cannot compete. A point
// with r_k (1 + 2 rho_k) < r_best (1 - 2 rho_best) (1 - 10 eta - 8u)
// lies below the best one's exact value.
std::vector<int> candidates(const std::vector<SquaredGain>& gains, std::size_t sections) {
  std::vector<int> out;
  int best = -1;
  for (std::size_t k = 0; k < gains.size(); ++k) {
    const SquaredGain& g = gains[k];
    if (!g.valid) continue;
    if (best < 0 || g.exponent > gains[best].exponent ||
        (g.exponent == gains[best].exponent && g.mantissa > gains[best].mantissa))
      best = static_cast<int>(k);
  }
  if (best < 0) {
    for (std::size_t k = 0; k < gains.size(); ++k) out.push_back(static_cast<int>(k));
    return out;
  }
  constexpr double u = 0x1p-53;
  const double n = static_cast<double>(sections);
  const SquaredGain& top = gains[best];
  const double log10_top = 0.5 * std::abs((static_cast<double>(top.exponent) + 1.0) * std::log10(2.0));
  const double eta = (8.0 * n + 4.0 * (log10_top + 1.0) + 12.0) * u;
  const double threshold = top.mantissa * (1.0 - 2.0 * top.rho) * (1.0 - (10.0 * eta + 8.0 * u));
  for (std::size_t k = 0; k < gains.size(); ++k) {
    const SquaredGain& g = gains[k];
    if (g.valid) {
      const long shift = g.exponent - top.exponent;
      // Scaled by 1, 1/2 or 1/4: exact.
      if (shift < -2 || g.mantissa *
                                (shift == 0    ? 1.0
                                 : shift == -1 ? 0.5
                                               : 0.25) *
                                (1.0 + 2.0 * g.rho) <
                            threshold)
        continue;
    }
    out.push_back(static_cast<int>(k));
  }
  return out;
}

// A point of the search: its estimate, and its exact value
// once a decision has needed it.
class Probe {
 public:
  Probe(const std::vector<Biquad>& sections, cplx zi)
      : sections_(&sections), zi_(zi), estimate_(fast_log10_gain(sections, zi)) {}
  double exact() {
    if (!exact_known_) {
      exact_ = log10_gain(*sections_, zi_);
      exact_known_ = true;
    }
    return exact_;
  }
  const Estimate& estimate() const { return estimate_; }

 private:
  const std::vector<Biquad>* sections_;
  cplx zi_;
  Estimate estimate_;
  double exact_ = 0.0;
  bool exact_known_ = false;
};

// p > q on the exact values. Where the estimates and their bounds already
// separate the two, the exact values lie on the same sides.
bool greater(Probe& p, Probe& q) {
  const Estimate &a = p.estimate(), &b = q.estimate();
  if (a.valid && b.valid) {
    if (a.value - a.error > b.value + b.error) return true;
    if (a.value + a.error < b.value - b.error) return false;
  }
  return p.exact() > q.exact();
}

// Grid points per passband interval before the peak is refined.
constexpr int kGridIntervals = 2048;

}  // namespace

CheckGrid check_grid(FilterType type, const Request& request) {
  CheckGrid grid;
  const double to_angle = 2.0 * std::numbers::pi / request.fs;
  const double half = request.fs / 2.0;
  std::vector<Interval> rad;
  switch (type) {
    case FilterType::kLowpass: rad = {{0.0, request.wp}}; break;
    case FilterType::kHighpass: rad = {{request.wp, half}}; break;
    case FilterType::kBandpass: rad = {{request.wp1, request.wp2}}; break;
    case FilterType::kBandstop: rad = {{0.0, request.wp1}, {request.wp2, half}}; break;
    default: unknown_filter_type(type);
  }
  for (const auto& [lo, hi] : rad) {
    CheckGrid::Interval g;
    g.lo = lo * to_angle;
    g.hi = hi * to_angle;
    const double step = (g.hi - g.lo) / kGridIntervals;
    // Runs of rotations by z^-1 of one step, each from an exact start.
    const cplx turn = inverse_z(step);
    cplx zi;
    for (int k = 0; k <= kGridIntervals; ++k) {
      if (k % kRotationRun == 0) {
        zi = inverse_z(g.lo + step * k);
      } else {
        zi = {zi.real() * turn.real() - zi.imag() * turn.imag(),
              zi.real() * turn.imag() + zi.imag() * turn.real()};
      }
      g.re.push_back(zi.real());
      g.im.push_back(zi.imag());
    }
    grid.intervals.push_back(std::move(g));
  }
  return grid;
}

namespace {

// The largest log10 gain over the grid's intervals: the best grid point,
// then golden-section refinement between its neighbours. Every comparison
// and every returned value is the one the exact evaluation alone would
// give; the estimates only spare the exact evaluation of points whose
// comparisons they already decide.
double log10_peak(const std::vector<Biquad>& sections, const CheckGrid& grid) {
  double best = -INFINITY;
  for (const CheckGrid::Interval& interval : grid.intervals) {
    const double lo = interval.lo, hi = interval.hi;
    const double step = (hi - lo) / kGridIntervals;

    // The first grid point of the largest exact value, in grid order.
    int at = 0;
    double top = -INFINITY;
    for (const int k : candidates(squared_gains(sections, interval), sections.size())) {
      const double g = log10_gain(sections, inverse_z(lo + step * k));
      if (g > top) {
        top = g;
        at = k;
      }
    }

    double a = lo + step * std::max(at - 1, 0), b = lo + step * std::min(at + 1, kGridIntervals);
    const double r = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - r * (b - a), d = a + r * (b - a);
    const auto probe = [&](double theta) { return Probe(sections, inverse_z(theta)); };
    Probe pc = probe(c), pd = probe(d);
    for (int i = 0; i < 60; ++i) {
      if (greater(pc, pd)) {
        b = d;
        d = c;
        pd = pc;
        c = b - r * (b - a);
        pc = probe(c);
      } else {
        a = c;
        c = d;
        pc = pd;
        d = a + r * (b - a);
        pd = probe(d);
      }
    }
    best = std::max({best, top, pc.exact(), pd.exact()});
  }
  return best;
}

struct Edges {
  std::vector<float> pass, stop;  // rad/s, ascending
};

Edges edges_of(FilterType type, const Request& r) {
  switch (type) {
    case FilterType::kLowpass:
    case FilterType::kHighpass: return {{r.wp}, {r.ws}};
    case FilterType::kBandpass:
    case FilterType::kBandstop: return {{r.wp1, r.wp2}, {r.ws1, r.ws2}};
  }
  unknown_filter_type(type);
}

}  // namespace

bool CascadeCheck::meets() const {
  if (!unstable.empty() || !std::isfinite(log10_peak)) return false;
  return std::none_of(edges.begin(), edges.end(), [](const EdgeAttenuation& e) { return e.missed; });
}

CascadeCheck check_cascade(const std::vector<Biquad>& sections, FilterType type, const Request& request) {
  return check_cascade(sections, check_grid(type, request), type, request);
}

CascadeCheck check_cascade(const std::vector<Biquad>& sections, const CheckGrid& grid, FilterType type,
                           const Request& request) {
  CascadeCheck check;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const double modulus = largest_pole_modulus(sections[i]);
    if (!(modulus < 1.0)) check.unstable.push_back({static_cast<int32_t>(i + 1), modulus});
  }

  const double to_angle = 2.0 * std::numbers::pi / request.fs;
  const Edges e = edges_of(type, request);
  check.log10_peak = log10_peak(sections, grid);
  if (!std::isfinite(check.log10_peak)) return check;

  const auto attenuation = [&](float w) {
    return 20.0 * (check.log10_peak - log10_gain(sections, inverse_z(w * to_angle)));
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
  return printed_sections(reported, section_fields(reported));
}

std::vector<Biquad> printed_sections(const AnalogueFilter& reported,
                                     const std::vector<SectionFields>& fields) {
  std::vector<Biquad> out;
  for (int32_t i = 0; i < reported.nsec; ++i) {
    // A0, A1, A2, B0, B1, B2 as printed.
    std::array<double, 6> v{};
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = std::strtod(fields[i][k].c_str(), nullptr);
    Biquad q;
    // (A0 + A1 z + A2 z^2)/(B0 + B1 z + B2 z^2) over z^2, or the
    // first-order (A0 + A1 z)/(B0 + B1 z) over z.
    if (reported.sections[i].b2 != 0.0f) {
      q.b = {v[2], v[1], v[0]};
      q.a = {v[5], v[4], v[3]};
    } else {
      q.b = {v[1], v[0], 0.0};
      q.a = {v[4], v[3], 0.0};
    }
    out.push_back(q);
  }
  return out;
}

}  // namespace iir
