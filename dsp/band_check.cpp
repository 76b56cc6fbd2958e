#include "dsp/band_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <memory_resource>
#include <numbers>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "dsp/band_kernels.hpp"
#include "dsp/error_free.hpp"
#include "dsp/poles.hpp"
#include "dsp/quadratic.hpp"

namespace dsp {

namespace {

using cplx = std::complex<double>;

// A polynomial c0 + c1 w + c2 w^2 in w = 1/z, scaled by a power of two so
// that its largest coefficient lies in [1/2, 1), and written about w = 1
// and about w = -1: p(w) = p(base) + p'(base) d + c2 d^2 with d = w - base.
struct Expanded {
  std::array<double, 3> near_one{}, near_minus_one{};
  int exponent = 0;  // p = 2^exponent times the scaled polynomial
};

Expanded expanded(const std::array<double, 3>& c) {
  Expanded out;
  const double largest = std::max({std::abs(c[0]), std::abs(c[1]), std::abs(c[2])});
  if (largest == 0.0 || !std::isfinite(largest)) {
    out.near_one = out.near_minus_one = {largest == 0.0 ? 0.0 : NAN, 0.0, 0.0};
    return out;
  }
  std::frexp(largest, &out.exponent);
  const double c0 = std::ldexp(c[0], -out.exponent), c1 = std::ldexp(c[1], -out.exponent),
               c2 = std::ldexp(c[2], -out.exponent);
  // b1 + 2 b2 is one correctly rounded addition; the three-term sums are
  // rounded once from their exact value.
  out.near_one = {accurate_sum(c0, c1, c2), c1 + 2.0 * c2, c2};
  out.near_minus_one = {accurate_sum(c0, -c1, c2), c1 - 2.0 * c2, c2};
  return out;
}

// w - 1 or w + 1 at w = e^(-j theta), without cancellation:
// cos(theta) - 1 = -2 sin^2(theta/2), cos(theta) + 1 = 2 cos^2(theta/2).
struct Offsets {
  cplx from_one, from_minus_one;
};

Offsets offsets(double theta) {
  const double s = std::sin(theta / 2.0), c = std::cos(theta / 2.0);
  const double sine = 2.0 * s * c;
  return {{-2.0 * s * s, -sine}, {2.0 * c * c, -sine}};
}

// A cascade prepared for evaluation: every numerator and denominator
// expanded, and the powers of two split off.
struct Prepared {
  std::vector<Expanded> numerators, denominators;
  long exponent = 0;  // of 2, in |H|^2
  // The same coefficients by expansion point and power, one array each
  // ([0] about 1, [1] about -1), so that the evaluation runs in the lanes
  // of a vector; numerators first, then denominators, then the constant
  // 1 up to a whole block.
  std::array<std::array<std::vector<double>, 3>, 2> coefficients;
  detail::BandKernels kernels;
};

Prepared prepare(const std::vector<Biquad>& sections) {
  Prepared p;
  // Every array at its final size at once: a first call in a process
  // touches fresh pages for whatever it allocates.
  const std::size_t count = (2 * sections.size() + detail::kBlock - 1) / detail::kBlock * detail::kBlock;
  p.numerators.reserve(sections.size());
  p.denominators.reserve(sections.size());
  for (auto& side : p.coefficients)
    for (std::vector<double>& power : side) power.reserve(count);
  for (const Biquad& s : sections) {
    p.numerators.push_back(expanded(s.b));
    p.denominators.push_back(expanded(s.a));
    p.exponent += 2L * (p.numerators.back().exponent - p.denominators.back().exponent);
  }
  for (const std::vector<Expanded>* set : {&p.numerators, &p.denominators}) {
    for (const Expanded& e : *set) {
      for (int k = 0; k < 3; ++k) {
        p.coefficients[0][k].push_back(e.near_one[k]);
        p.coefficients[1][k].push_back(e.near_minus_one[k]);
      }
    }
  }
  while (p.coefficients[0][0].size() % detail::kBlock != 0) {
    for (int side = 0; side < 2; ++side) {
      p.coefficients[side][0].push_back(1.0);
      p.coefficients[side][1].push_back(0.0);
      p.coefficients[side][2].push_back(0.0);
    }
  }
  p.kernels = detail::best_band_kernels();
  return p;
}

// 10 log10 |H|^2 at theta in [0, pi], and its derivative in theta.
// Each |p|^2 of a scaled polynomial is at most 9; the running products
// are renormalised once they leave [2^-500, 2^500], so that nothing
// underflows before an exact zero. The derivative sums 2 Re(p'/p) over
// the polynomials, p' = dp/dtheta = -j w (c1 + 2 c2 d) at w = base + d.
struct Value {
  double db = 0.0;
  double slope = 0.0;  // dB per radian
};

// `o` holds offsets(theta).
Value evaluate(const Prepared& p, double theta, const Offsets& o, bool with_slope) {
  const bool near_one = theta <= std::numbers::pi / 2.0;
  const cplx d = near_one ? o.from_one : o.from_minus_one;
  const cplx w = (near_one ? 1.0 : -1.0) + d;
  const std::array<std::vector<double>, 3>& c = p.coefficients[near_one ? 0 : 1];
  const std::size_t count = c[0].size(), sections = p.numerators.size();
  // |p|^2 of every polynomial, and 2 Re(p'/p) with p' = -j w (c1 + 2 c2 d).
  thread_local std::vector<double> squares, slopes;
  squares.resize(count);
  slopes.resize(count);
  p.kernels.polynomial_terms({count, c[0].data(), c[1].data(), c[2].data()}, d.real(), d.imag(), w.real(),
                             w.imag(), squares.data(), slopes.data());
  const double* sq = squares.data();
  const double* sl = slopes.data();
  double num = 1.0, den = 1.0, slope = 0.0;
  long exponent = p.exponent;
  // The sum of the slopes runs beside the two products, in the same
  // order, three chains the processor overlaps.
  for (std::size_t i = 0; i < sections; ++i) {
    if (with_slope) slope += sl[i] - sl[sections + i];
    num *= sq[i];
    den *= sq[sections + i];
    int e = 0;
    if (!(num >= 0x1p-500 && num <= 0x1p500) && num != 0.0 && std::isfinite(num)) {
      num = std::frexp(num, &e);
      exponent += e;
    }
    if (!(den >= 0x1p-500 && den <= 0x1p500) && den != 0.0 && std::isfinite(den)) {
      den = std::frexp(den, &e);
      exponent -= e;
    }
  }
  constexpr double kDbPerNeperSquared = 10.0 / std::numbers::ln10;
  if (std::isnan(num) || std::isnan(den)) return {NAN, NAN};
  if (num == 0.0) return {den == 0.0 ? NAN : -INFINITY, NAN};
  if (den == 0.0) return {INFINITY, NAN};
  int e = 0;
  const double mantissa = std::frexp(num / den, &e);
  return {10.0 * (std::log10(mantissa) + static_cast<double>(exponent + e) * std::log10(2.0)),
          kDbPerNeperSquared * slope};
}

// A root of a numerator or denominator, as the point r of the z-plane
// whose distance |e^(j theta) - r| the factor's magnitude follows (the
// conjugate of the root in w; the roots of a real polynomial come in
// conjugate pairs, so the set is the same).
struct Root {
  double base = 1.0;  // r = base + offset, base = +-1 the nearer point
  cplx offset;
  double modulus = 0.0;
  double angle = 0.0;         // arg r in (-pi, pi]
  bool on_circle = false;     // exactly on the unit circle, from the structure of the coefficients
  bool numerator = false;     // a zero, or else a pole
  double uncertainty = 0.0;   // bound on the error of r
  double multiplicity = 1.0;  // equal roots are kept once
};

// A bound on the error of a computed root x of c0 + c1 x + c2 x^2: the
// expansion's coefficients carry a relative error of about the rounding
// unit u, which moves a simple root by u M/|p'(x)| (M the sum of the
// terms' magnitudes at x) and a double root by sqrt(u M/|c2|); the bound
// takes the smaller of the two, four times over.
double root_uncertainty(const std::array<double, 3>& c, cplx x) {
  constexpr double u = 0x1p-53;
  const double m = std::abs(c[0]) + std::abs(c[1]) * std::abs(x) + std::abs(c[2]) * std::norm(x);
  const double slope = std::abs(c[1] + 2.0 * c[2] * x);
  double bound = slope > 0.0 ? 4.0 * u * m / slope : INFINITY;
  if (c[2] != 0.0) bound = std::min(bound, std::sqrt(4.0 * u * m / std::abs(c[2])));
  return 4.0 * bound + 0x1p-1000;
}

void add_roots(const std::array<double, 3>& coefficients, const Expanded& e, bool numerator,
               std::vector<Root>& out) {
  const auto& one = e.near_one;
  const QuadraticRoots about_one = quadratic_roots(one[2], one[1], one[0]);
  const auto& minus = e.near_minus_one;
  const QuadraticRoots about_minus_one = quadratic_roots(minus[2], minus[1], minus[0]);
  // Both roots lie on the circle when their product b0/b2 is 1 and they
  // are a conjugate pair (or a double root at +-1, found exactly below).
  const bool pair_on_circle = coefficients[2] != 0.0 && coefficients[0] == coefficients[2] &&
                              about_one.size() == 2 && about_one[0].imag() != 0.0;
  for (const cplx d1 : about_one) {
    Root r;
    r.numerator = numerator;
    r.base = 1.0;
    r.offset = std::conj(d1);
    if ((1.0 + d1).real() < 0.0 && !about_minus_one.empty()) {
      // The same root written about -1: the nearest of that expansion's.
      const cplx w = 1.0 + d1;
      cplx best = about_minus_one[0];
      for (const cplx d2 : about_minus_one)
        if (std::abs(-1.0 + d2 - w) < std::abs(-1.0 + best - w)) best = d2;
      r.base = -1.0;
      r.offset = std::conj(best);
    }
    const cplx z = r.base + r.offset;
    r.modulus = std::abs(z);
    r.angle = std::arg(z);
    r.on_circle = r.offset == 0.0 || pair_on_circle;
    r.uncertainty = root_uncertainty(r.base > 0.0 ? one : minus, std::conj(r.offset));
    out.push_back(r);
  }
}

// The sums over the roots that bound the derivatives of h on an interval
// (see BandSearch::sums).
struct Sums {
  double slope = 0.0;      // of 1/d, bounding |h'|/kDbPerNeper
  double curvature = 0.0;  // of |r|/d^2 over the regular roots
  double fourth = 0.0;     // of the bounds on the fourth derivatives
  // The same and that of |r|/d^2 over the roots that are not concave.
  double fourth_above = 0.0, bent = 0.0;
  bool exact = false;       // computed for this interval, not inherited
  bool inheritable = true;  // bounds those of the interval's halves
};

// What the searches of one check share. The response at an angle, its
// slope and the sums over an interval whose
// ends lie at no concave root do not depend on which extreme a search
// seeks, and the peak search and the worst-point search of a passband
// start from the same grid and halve the same intervals: each is computed
// once and looked up by its angles, so that both searches see the very
// same numbers as when each computed its own. A stopband has one search
// alone, which computes its own without the tables.
struct SharedPoints {
  struct Entry {
    double db = 0.0, slope = 0.0;  // of 10 log10 |H|^2
  };
  // The nodes of both tables come from one arena, freed whole with it.
  std::pmr::monotonic_buffer_resource memory{1 << 16};
  std::pmr::unordered_map<double, Entry> points{&memory};
  std::pmr::map<std::pair<double, double>, Sums> sums{&memory};
};

// A guard against a runaway search only: a design's band splits a few
// hundred intervals, an order-99 passband searched to 1e-7 dB a few
// thousand; a file whose roots defeat the bounds (found by fuzzing) stops
// here in a tenth of a second rather than seconds. Such a search proves
// nothing beyond its largest remaining bound, which it hands back.
constexpr int kMostSplits = 1 << 16;
constexpr double kDbPerNeper = 20.0 / std::numbers::ln10;

// The search for the largest value of h = sign * (10 log10 |H|^2) over
// one band. An interval [a, b] of length L is bounded as follows, every
// term of h being +-kDbPerNeper ln|e^(j theta) - r| for a root r:
//
// - A regular root at distance d from the arc has a term whose first
//   derivative is at most 1/d and whose second is at most |r|/d^2 in
//   magnitude (the derivatives of ln(e^(j theta) - r) are
//   j e^(j theta)/(e^(j theta) - r) and e^(j theta) r/(e^(j theta) - r)^2).
// - A root exactly on the circle gives ln|2 sin((theta - phi)/2)|, concave
//   away from phi. Where its term enters h with a plus sign it can only
//   lie above the chord, by at most (t'(a) - t'(b)) L/4 (the two tangents
//   bound it); with a minus sign it is convex and lies below the chord.
//   A convex one on the band is an infinite value of h there.
//
// So h <= max(h(a), h(b)) + sum of the concave gaps + K L^2/8 with K the
// sum of |r|/d^2 over the regular roots (the chord plus the bound of a
// function whose second derivative is at least -K). Where the response
// is flat that sum of magnitudes is far above the true curvature, so a
// second bound takes the cubic through the ends with their slopes, and
// adds its interpolation error M L^4/384, with M the sum over all roots of
// the bound |r|/d^2 (1 + 6/d + 6/d^2) on a term's fourth derivative (with
// q = e^(j theta)/(e^(j theta) - r), the fourth derivative of the
// logarithm is q (1 - q)(1 - 6q + 6q^2), |q| = 1/d and |1 - q| = |r|/d). An end at a concave
// root's angle has h = -inf; there h <= h(other end) + L sum 1/d over the
// other roots, the concave term at that end only falling towards it.
class BandSearch {
 public:
  BandSearch(const Prepared& prepared, const std::vector<Root>& roots, double sign)
      : prepared_(&prepared), sign_(sign) {
    // The roots come about -1 first, then about 1; each group is padded to
    // whole blocks with entries that add nothing: a root of weight 0 at
    // distance over 1 from the circle, away from every band's angles.
    const auto pad = [&] {
      while (angles_.size() % detail::kBlock != 0) {
        kinds_.push_back(Kind::Regular);
        offset_re_.push_back(3.0);
        offset_im_.push_back(0.0);
        uncertainties_.push_back(0.0);
        angles_.push_back(10.0);
        radial_.push_back(1.0);
        moduli_.push_back(0.0);
        weights_.push_back(0.0);
        regular_weights_.push_back(0.0);
        concave_flags_.push_back(0.0);
      }
    };
    for (auto* v : {&offset_re_, &offset_im_, &uncertainties_, &angles_, &radial_, &moduli_, &weights_,
                    &regular_weights_, &concave_flags_})
      v->reserve(roots.size() + 2 * detail::kBlock);
    kinds_.reserve(roots.size() + 2 * detail::kBlock);
    bool about_minus_one = true;
    for (const Root& r : roots) {
      if (about_minus_one && r.base > 0.0) {
        pad();
        minus_one_count_ = angles_.size();
        about_minus_one = false;
      }
      const Kind kind = !r.on_circle                  ? Kind::Regular
                        : r.numerator == (sign > 0.0) ? Kind::Concave
                                                      : Kind::Convex;
      if (kind == Kind::Concave) concave_.push_back(kinds_.size());
      kinds_.push_back(kind);
      angles_.push_back(r.angle);
      offset_re_.push_back(r.offset.real());
      offset_im_.push_back(r.offset.imag());
      regular_weights_.push_back(kind == Kind::Regular ? r.multiplicity : 0.0);
      // |r|^2 - 1 = 2 base Re(offset) + |offset|^2, without cancellation.
      const double excess = 2.0 * r.base * r.offset.real() + std::norm(r.offset);
      radial_.push_back(std::abs(excess) / (r.modulus + 1.0) - r.uncertainty);
      uncertainties_.push_back(r.uncertainty);
      moduli_.push_back(r.modulus + r.uncertainty);
      weights_.push_back(r.multiplicity);
      concave_flags_.push_back(kind == Kind::Concave ? 1.0 : 0.0);
      if (kind == Kind::Concave) {
        concave_cosines_.push_back(std::cos(r.angle));
        concave_sines_.push_back(std::sin(r.angle));
        concave_weights_.push_back(r.multiplicity);
        concave_angles_.push_back(r.angle);
        concave_uncertainty_ = std::max(concave_uncertainty_, r.uncertainty);
      }
    }
    if (about_minus_one) {
      pad();
      minus_one_count_ = angles_.size();
    }
    pad();
    while (concave_angles_.size() % detail::kBlock != 0) {
      concave_cosines_.push_back(3.0);
      concave_sines_.push_back(0.0);
      concave_weights_.push_back(0.0);
      concave_angles_.push_back(10.0);
    }
    roots_ = {angles_.size(),        minus_one_count_,        offset_re_.data(),    offset_im_.data(),
              uncertainties_.data(), angles_.data(),          radial_.data(),       moduli_.data(),
              weights_.data(),       regular_weights_.data(), concave_flags_.data()};
    concave_roots_ = {concave_angles_.size(), concave_cosines_.data(), concave_sines_.data(),
                      concave_weights_.data(), concave_angles_.data()};
  }
  // The arrays are pointed into: the search stays where it was built.
  BandSearch(const BandSearch&) = delete;
  BandSearch& operator=(const BandSearch&) = delete;

  struct Result {
    double value = -INFINITY;  // of h
    double theta = 0.0;
    bool at_end = false;        // an end of the band
    double lo = 0.0, hi = 0.0;  // h at the two ends
    // Where the search stopped at its guard with intervals left whose
    // bound lies above what it had to reach, the largest of those
    // bounds: h is proved at most max(value, bound) and no less than
    // value, nothing finer. -inf for a search that settled.
    double unsettled_bound = -INFINITY;
  };

  // The largest h over [lo, hi] within `tolerance`, or, once every bound
  // lies at or below `enough`, any value that shows it.
  // `shared` holds what another search of the same band computes too;
  // null for a band that one search alone covers.
  // `steered` bounds an interval by the tighter forms below and splits it
  // near the cubic's maximum, and stops at the first point above `enough`:
  // it decides that the band meets, or that it misses, and no more.
  // Otherwise the first two forms alone bound it and it is halved.
  struct Scratch;
  Result run(double lo, double hi, double tolerance, double enough, SharedPoints* shared, bool steered,
             Scratch& scratch) const {
    Result out;
    // A convex singular root on the band is an infinite h.
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
      if (kinds_[i] == Kind::Convex && angles_[i] >= lo && angles_[i] <= hi) {
        out.value = INFINITY;
        out.theta = angles_[i];
        out.at_end = angles_[i] == lo || angles_[i] == hi;
        out.lo = sign_ * evaluate(*prepared_, lo, offsets(lo), false).db;
        out.hi = sign_ * evaluate(*prepared_, hi, offsets(hi), false).db;
        return out;
      }
    }
    std::vector<double>& breaks = scratch.breaks;
    breaks.assign({lo, hi});
    for (std::size_t i = 0; i < kinds_.size(); ++i)
      if (kinds_[i] != Kind::Convex && angles_[i] > lo && angles_[i] < hi) breaks.push_back(angles_[i]);
    constexpr int kStart = 16;
    for (int k = 1; k < kStart; ++k) breaks.push_back(lo + (hi - lo) * k / kStart);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

    std::vector<Point>& points = scratch.points;
    points.clear();
    for (const double t : breaks) points.push_back(point(t, shared));
    out.lo = points.front().h;
    out.hi = points.back().h;
    const auto consider = [&](const Point& p, bool end) {
      if (p.h > out.value) {
        out.value = p.h;
        out.theta = p.theta;
        out.at_end = end;
      }
    };
    consider(points.front(), true);
    consider(points.back(), true);
    for (std::size_t k = 1; k + 1 < points.size(); ++k) consider(points[k], false);
    // One point, or no gain anywhere on the band (an empty numerator).
    if (points.size() == 1 || out.value == -INFINITY) return out;

    // The intervals stay where they are made; the queue orders their
    // bounds and indices alone.
    std::vector<Interval>& intervals = scratch.intervals;
    intervals.clear();
    // A binary heap of the bounds, largest first, as std::priority_queue
    // keeps it.
    std::vector<Ranked>& queue = scratch.queue;
    queue.clear();
    const auto push = [&](const Interval& i) {
      queue.push_back({i.bound, intervals.size()});
      std::push_heap(queue.begin(), queue.end());
      intervals.push_back(i);
    };
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
      push(interval(steered, points, k, k + 1, sums(points[k], points[k + 1], shared)));
    const double shortest = 0x1p-50 * std::max(hi, 1.0);  // a few units in the last place of theta
    for (int splits = 0; !queue.empty(); ++splits) {
      const double level = std::max(out.value + tolerance, enough);
      if (!(queue.front().bound > level) || (steered && out.value > enough)) break;
      if (splits == kMostSplits) {
        // The heap's first bound is the largest left.
        out.unsettled_bound = queue.front().bound;
        break;
      }
      Interval top = intervals[queue.front().index];
      std::pop_heap(queue.begin(), queue.end());
      queue.pop_back();
      if (!top.sums.exact) {
        // Inherited sums failed to settle it: the interval's own may.
        top = interval(steered, points, top.a, top.b, sums(points[top.a], points[top.b], shared));
        if (!(top.bound > level)) continue;
      }
      const double a = points[top.a].theta, b = points[top.b].theta;
      if (b - a <= shortest) continue;
      points.push_back(point(top.split, shared));
      const std::size_t mid = points.size() - 1;
      consider(points[mid], false);
      if (top.sums.inheritable) {
        Sums inherited = top.sums;
        inherited.exact = false;
        push(interval(steered, points, top.a, mid, inherited));
        push(interval(steered, points, mid, top.b, inherited));
      } else {
        push(interval(steered, points, top.a, mid, sums(points[top.a], points[mid], shared)));
        push(interval(steered, points, mid, top.b, sums(points[mid], points[top.b], shared)));
      }
    }
    return out;
  }

 private:
  enum class Kind : unsigned char { Regular, Concave, Convex };

  struct Point {
    double theta = 0.0;
    double h = 0.0;
    double slope = 0.0;         // dh/dtheta
    bool concave_root = false;  // at the angle of a concave singular root: h = -inf
    // e^(j theta) - 1 and e^(j theta) + 1, from which the distances to
    // the roots follow (see sums()).
    detail::EndOffsets ends;
    // The sum over the concave roots at phi of t'(theta), the derivative
    // of their term ln|2 sin((theta - phi)/2)|, and the sum of its
    // magnitudes, which bounds the rounding of differences of the sum.
    double tangents = 0.0, tangent_magnitudes = 0.0;
  };
  struct Interval {
    std::size_t a = 0, b = 0;
    double bound = 0.0;
    Sums sums;
    double split = 0.0;  // where to halve it: near the cubic's maximum, or the middle
  };
  struct Ranked {
    double bound = 0.0;
    std::size_t index = 0;  // in the search's intervals
    bool operator<(const Ranked& other) const { return bound < other.bound; }
  };

 public:
  // The room of a search, taken over by the next: each thread keeps one
  // for all its checks, reserved at once for the thousand or two points
  // and intervals an order-99 passband to 1e-7 dB takes, so that it is
  // never copied as it grows and only the pages a search uses are ever
  // touched, once.
  struct Scratch {
    std::vector<double> breaks;
    std::vector<Point> points;
    std::vector<Interval> intervals;
    std::vector<Ranked> queue;
    Scratch() {
      breaks.reserve(256);
      points.reserve(2048);
      intervals.reserve(4096);
      queue.reserve(4096);
    }
  };

 private:
  Point point(double theta, SharedPoints* shared) const {
    Point p;
    p.theta = theta;
    // e^(j theta) - base is the conjugate of w - base.
    const Offsets o = offsets(theta);
    p.ends = {o.from_one.real(), -o.from_one.imag(), o.from_minus_one.real(), -o.from_minus_one.imag()};
    if (!concave_.empty()) {
      // t' = cot(x/2)/2 = sin x/(2 (1 - cos x)) with x = theta - phi, and
      // 2 (1 - cos x) = |e^(j theta) - e^(j phi)|^2 for the root e^(j phi).
      // At a concave root's own angle the sums are not used.
      const detail::Tangents t =
          prepared_->kernels.tangents(concave_roots_, theta, std::sin(theta), std::cos(theta));
      p.concave_root = t.at_theta > 0.0;
      p.tangents = t.sum;
      p.tangent_magnitudes = t.magnitudes;
    }
    if (p.concave_root) {
      p.h = -INFINITY;
    } else if (!shared) {
      const Value v = evaluate(*prepared_, theta, o, true);
      p.h = sign_ * v.db;
      p.slope = sign_ * v.slope;
    } else {
      const auto [found, inserted] = shared->points.try_emplace(theta);
      SharedPoints::Entry& entry = found->second;
      if (inserted) {
        const Value v = evaluate(*prepared_, theta, o, true);
        entry.db = v.db;
        entry.slope = v.slope;
      }
      p.h = sign_ * entry.db;
      p.slope = sign_ * entry.slope;
    }
    if (std::isnan(p.h)) p.h = -INFINITY;
    return p;
  }

  // The sums over the roots that bound the derivatives of h on [a, b].
  // Distances to a sub-arc are at least those to the arc, so the sums of
  // an interval bound those of its halves as well, except where an end
  // lies at a concave root: that root is left out of the sums (the bound
  // of such an interval is taken from its other end), so they are not
  // handed down.
  Sums sums(const Point& a, const Point& b, SharedPoints* shared) const {
    const bool at_concave = a.concave_root || b.concave_root;
    if (!at_concave) {
      // A root at distance 0 or less (within its uncertainty) is counted,
      // and then decides the bound.
      const auto computed = [&] {
        const detail::RootSums r =
            prepared_->kernels.root_sums(roots_, a.ends, b.ends, a.theta, b.theta, NAN);
        Sums out{r.slope, r.curvature, r.fourth, r.fourth_above, r.bent, true, true};
        if (r.touching_regular > 0.0) out.slope = out.curvature = INFINITY;
        if (r.touching > 0.0) out.fourth = out.fourth_above = out.bent = INFINITY;
        return out;
      };
      if (!shared) return computed();
      // These sums involve no choice of sign: the other search's, when it
      // has bounded the same interval, are these.
      const auto [found, inserted] = shared->sums.try_emplace({a.theta, b.theta});
      if (inserted) found->second = computed();
      return found->second;
    }
    // Every other root at distance 0 or less makes the bound infinite.
    const double at = a.concave_root ? a.theta : b.theta;
    const detail::RootSums r = prepared_->kernels.root_sums(roots_, a.ends, b.ends, a.theta, b.theta, at);
    Sums out{r.slope, r.curvature, r.fourth, r.fourth_above, r.bent, true, false};
    if (r.touching > 0.0) out.slope = out.curvature = out.bent = INFINITY;
    return out;
  }

  Interval interval(bool steered, const std::vector<Point>& points, std::size_t ia, std::size_t ib,
                    const Sums& sums) const {
    const Point &a = points[ia], &b = points[ib];
    const double length = b.theta - a.theta;
    Interval out{ia, ib, INFINITY, sums, 0.5 * (a.theta + b.theta)};
    if (a.concave_root && b.concave_root) return out;   // split: each half then has a finite end
    const double bent = kDbPerNeper * sums.bent / 2.0;  // k of the parabolas above h
    if (a.concave_root || b.concave_root) {
      const Point& end = a.concave_root ? b : a;
      out.bound = end.h + length * kDbPerNeper * sums.slope;
      // h falls without bound towards the root: where it still rises from
      // the other end that way, its top lies nearer that end.
      const double towards = a.concave_root ? -end.slope : end.slope;
      if (steered && towards > 0.0) out.split = end.theta + (a.concave_root ? -length : length) / 3.0;
      // The tangent at the other end, rising by the curvature of the terms
      // that are not concave, lies above h up to the root, whose own term
      // is concave there (see tangent_bound). Within u of the root (u its
      // angle's uncertainty) h is its value at the mirror point across the
      // root, up to 4 u sum 1/d.
      if (steered && std::isfinite(end.slope) && std::isfinite(bent) && length > 4.0 * concave_uncertainty_) {
        const double tangent = std::max(end.h, end.h + length * (towards + bent * length)) +
                               4.0 * concave_uncertainty_ * kDbPerNeper * sums.slope + 1e-9 +
                               1e-12 * length * std::abs(end.slope);
        if (tangent < out.bound) out.bound = tangent;
      }
      if (std::isnan(out.bound)) out.bound = INFINITY;
      return out;
    }
    // Each concave term's gap is (t'(a) - t'(b)) L/4, so theirs sum to
    // that of the summed tangents; a relative 1e-15 of the magnitudes
    // covers the rounding of the two sums and their difference.
    const double gaps =
        ((a.tangents - b.tangents) + 1e-15 * (a.tangent_magnitudes + b.tangent_magnitudes)) * length / 4.0;
    out.bound = std::max(a.h, b.h) + kDbPerNeper * (gaps + sums.curvature * length * length / 8.0);
    if (std::isfinite(a.slope) && std::isfinite(b.slope)) {
      const Cubic cubic = hermite_bound(a, b, kDbPerNeper * (steered ? sums.fourth_above : sums.fourth));
      out.bound = std::min(out.bound, cubic.bound);
      if (steered) {
        if (cubic.at > 0.0) out.split = a.theta + std::clamp(cubic.at, length / 4.0, length * 3.0 / 4.0);
        if (std::isfinite(bent)) out.bound = std::min(out.bound, tangent_bound(a, b, bent));
      }
    }
    // The evaluation's own rounding, a few units of 1e-12 dB at most, and
    // that of the slopes over the interval.
    out.bound += 1e-9 + 1e-12 * length * (std::abs(a.slope) + std::abs(b.slope));
    if (std::isnan(out.bound)) out.bound = INFINITY;
    return out;
  }

  // Below the tangent at either end, rising by the parabola k x^2 with
  // k = K/2, K bounding h'' above: h(a + x) <= h(a) + h'(a) x + k x^2 and
  // h(b - y) <= h(b) - h'(b) y + k y^2 (Taylor's remainder). The concave
  // terms' own second derivatives are negative, so K sums the others'
  // |r|/d^2 alone. The two parabolas differ by a linear function, so the
  // larger of their smaller lies at an end or where they cross.
  static double tangent_bound(const Point& a, const Point& b, double k) {
    const double length = b.theta - a.theta;
    const auto from_a = [&](double x) { return a.h + x * (a.slope + k * x); };
    const auto from_b = [&](double x) { return b.h - (length - x) * (b.slope - k * (length - x)); };
    double top = std::max(std::min(a.h, from_b(0.0)), std::min(from_a(length), b.h));
    const double rate = a.slope - b.slope + 2.0 * k * length;
    if (rate != 0.0) {
      const double x = (b.h - a.h - b.slope * length + k * length * length) / rate;
      if (x > 0.0 && x < length) top = std::max(top, std::max(from_a(x), from_b(x)));
    }
    return top;
  }

  // The largest value of the cubic through the two ends with their
  // slopes, plus the error of that interpolation, M L^4/384 with M a
  // bound from above on the fourth derivative of h: h - cubic =
  // h4(xi) (x - a)^2 (x - b)^2/24, and the concave terms' fourth
  // derivatives, -(1 + 2 cos^2(x/2))/(8 sin^4(x/2)), are negative, so M
  // sums the other roots' bounds alone. And where inside the interval the
  // cubic is largest, 0 when at an end.
  struct Cubic {
    double bound = 0.0, at = 0.0;
  };
  static Cubic hermite_bound(const Point& a, const Point& b, double fourth) {
    const double length = b.theta - a.theta;
    const double rise = (b.h - a.h) / length;
    const double c2 = (3.0 * rise - 2.0 * a.slope - b.slope) / length;
    const double c3 = (a.slope + b.slope - 2.0 * rise) / (length * length);
    double top = std::max(a.h, b.h), at = 0.0;
    // The critical points of a.h + s x + c2 x^2 + c3 x^3 on (0, L). Where
    // the cubic falls from a and rises to b its derivative, a quadratic,
    // changes sign once inside, at a minimum: no maximum to seek.
    const bool dips = a.slope <= 0.0 && b.slope >= 0.0;
    if (!dips)
      for (const cplx& root : quadratic_roots(3.0 * c3, 2.0 * c2, a.slope)) {
        const double x = root.real();
        if (!(root.imag() == 0.0 && x > 0.0 && x < length)) continue;
        const double value = a.h + x * (a.slope + x * (c2 + x * c3));
        if (value > top) top = value, at = x;
      }
    const double l2 = length * length;
    return {top + fourth * l2 * l2 / 384.0, at};
  }

  const Prepared* prepared_;
  double sign_;
  // The roots, one entry each.
  std::vector<Kind> kinds_;
  std::vector<std::size_t> concave_;  // indices of the concave singular roots
  std::vector<double> weights_;       // multiplicities
  std::vector<double> angles_, radial_, uncertainties_, moduli_;
  // The same by component, and the multiplicity of the regular roots (0
  // for the others), for the loops in vector lanes.
  std::vector<double> offset_re_, offset_im_, regular_weights_, concave_flags_;
  std::size_t minus_one_count_ = 0;  // the roots about -1, and their padding
  // The concave roots alone, for their tangents.
  std::vector<double> concave_cosines_, concave_sines_, concave_weights_, concave_angles_;
  double concave_uncertainty_ = 0.0;  // the largest
  detail::RootArrays roots_;
  detail::ConcaveArrays concave_roots_;
};

// The peak and every band of a check whose stability is known.
BandCheck searched(BandCheck check, const BandSearch& highest, const BandSearch& lowest,
                   const std::vector<Band>& bands, double fs, double as, double ap,
                   const BandCheckTolerances& tolerances, BandSearch::Scratch& scratch) {
  const double to_angle = 2.0 * std::numbers::pi / fs;
  // pi exactly at FS/2, where the zeros of a lowpass lie.
  const auto angle = [&](double w) { return std::numbers::pi * (2.0 * w / fs); };
  const auto frequency = [&](double theta) { return theta / to_angle; };
  SharedPoints shared;
  shared.points.reserve(512);
  double peak = -INFINITY;
  // The most the true peak can be where a search stopped at its guard.
  double peak_bound = -INFINITY;
  for (const Band& b : bands) {
    if (!b.passband) continue;
    const BandSearch::Result r =
        highest.run(angle(b.lo), angle(b.hi), tolerances.peak_db, -INFINITY, &shared, false, scratch);
    if (r.value > peak) {
      peak = r.value;
      check.peak_frequency = r.at_end ? (r.theta == angle(b.lo) ? b.lo : b.hi) : frequency(r.theta);
    }
    peak_bound = std::max(peak_bound, r.unsettled_bound);
  }
  check.log10_peak = peak / 20.0;
  check.peak_undecided = peak_bound > peak + tolerances.peak_db;
  if (!std::isfinite(peak)) return check;
  // The true peak lies between `peak` and `peak_high`: within the
  // tolerance above the found one, or below the bound a stopped search
  // left.
  const double peak_high = std::max(peak + tolerances.peak_db, peak_bound);

  for (const Band& b : bands) {
    const double lo = angle(b.lo), hi = angle(b.hi);
    const BandSearch& search = b.passband ? lowest : highest;
    // The value of h up to which the band meets its limit, for a search
    // that may stop once it has shown that: the found peak may lie below
    // the true one by its tolerance, which only adds attenuation.
    const double limit =
        b.passband ? ap + kBandToleranceDb - peak - tolerances.peak_db : peak - as + kBandToleranceDb;
    const auto worst = [&](const BandSearch::Result& r) {
      BandWorst w;
      w.band = b;
      // h = -gain for a passband search, +gain for a stopband one.
      const double sign = b.passband ? -1.0 : 1.0;
      w.lo_attenuation = peak - sign * r.lo;
      w.hi_attenuation = peak - sign * r.hi;
      w.attenuation = peak - sign * r.value;
      const bool at_lo = r.at_end && r.theta == lo, at_hi = r.at_end && r.theta == hi && !at_lo;
      w.frequency = at_lo ? b.lo : at_hi ? b.hi : frequency(r.theta);
      w.at_edge = (at_lo && b.lo_is_edge) || (at_hi && b.hi_is_edge);
      w.missed =
          b.passband ? !(w.attenuation <= ap + kBandToleranceDb) : !(w.attenuation >= as - kBandToleranceDb);
      if (r.unsettled_bound > -INFINITY || check.peak_undecided) {
        // What is proved: h over the band lies between r.value and its
        // bound.
        const double highest_h = std::max(r.value, r.unsettled_bound);
        const bool shown_met = b.passband ? peak_high + highest_h <= ap + kBandToleranceDb
                                          : peak - highest_h >= as - kBandToleranceDb;
        const bool shown_missed =
            b.passband ? peak + r.value > ap + kBandToleranceDb : peak_high - r.value < as - kBandToleranceDb;
        w.undecided = !shown_met && !shown_missed;
        w.missed = !shown_met;
      }
      return w;
    };
    // The verdict of a stopband, whose lobes between zeros on the circle
    // the steered search bounds with few points, is taken from it when it
    // meets; a miss is searched again by halving, so that its figures are
    // those every earlier run gave.
    if (tolerances.verdict_only && !b.passband) {
      const BandWorst w = worst(search.run(lo, hi, tolerances.band_db, limit, nullptr, true, scratch));
      if (!w.missed) {
        check.bands.push_back(w);
        continue;
      }
    }
    check.bands.push_back(
        worst(search.run(lo, hi, tolerances.band_db, tolerances.verdict_only ? limit : -INFINITY,
                         b.passband ? &shared : nullptr, false, scratch)));
  }
  return check;
}

}  // namespace

bool BandCheck::meets() const {
  if (!unstable.empty() || !std::isfinite(log10_peak) || bands.empty()) return false;
  return std::none_of(bands.begin(), bands.end(), [](const BandWorst& b) { return b.missed; });
}

bool BandCheck::undecided() const {
  return std::any_of(bands.begin(), bands.end(), [](const BandWorst& b) { return b.undecided; });
}

double gain_db(const std::vector<Biquad>& sections, double theta) {
  return evaluate(prepare(sections), theta, offsets(theta), false).db;
}

BandCheck check_bands(const std::vector<Biquad>& sections, const std::vector<Band>& bands, double fs,
                      double as, double ap, const BandCheckTolerances& tolerances) {
  BandCheck check;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (section_stable(sections[i])) continue;
    const double modulus = largest_pole_modulus(sections[i]);
    check.unstable.push_back(
        {static_cast<int32_t>(i + 1), std::isnan(modulus) ? INFINITY : std::max(modulus, 1.0)});
  }

  // A z^-2 coefficient below eps^2 of the other two changes no value of its
  // polynomial on the unit circle beyond 1e-32 of itself, far below the
  // rounding, but its root lies next to z = 0, where its square underflows
  // and the bounds built on it stop shrinking (a search of seconds): it is
  // searched as the first-order polynomial it is to double precision.
  std::vector<Biquad> trimmed = sections;
  for (Biquad& q : trimmed) {
    for (std::array<double, 3>* c : {&q.b, &q.a}) {
      const double others = std::fabs((*c)[0]) + std::fabs((*c)[1]);
      if (std::fabs((*c)[2]) <= 1.2e-32 * others) (*c)[2] = 0.0;
    }
  }
  const Prepared prepared = prepare(trimmed);
  std::vector<Root> roots;
  roots.reserve(4 * trimmed.size());
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    add_roots(trimmed[i].b, prepared.numerators[i], true, roots);
    add_roots(trimmed[i].a, prepared.denominators[i], false, roots);
  }
  // Equal roots (the zeros of a band design's sections are mostly the
  // same few) are kept once, with their multiplicity.
  // The roots about -1 come first, then those about 1 (see BandSearch).
  const auto key = [](const Root& r) {
    return std::tuple(r.base, r.numerator, r.on_circle, r.offset.real(), r.offset.imag(), r.uncertainty);
  };
  std::sort(roots.begin(), roots.end(), [&](const Root& x, const Root& y) { return key(x) < key(y); });
  std::vector<Root> distinct;
  distinct.reserve(roots.size());
  for (const Root& r : roots) {
    if (!distinct.empty() && key(distinct.back()) == key(r))
      distinct.back().multiplicity += 1.0;
    else
      distinct.push_back(r);
  }
  roots = std::move(distinct);

  const BandSearch highest(prepared, roots, 1.0), lowest(prepared, roots, -1.0);
  thread_local BandSearch::Scratch scratch;
  return searched(std::move(check), highest, lowest, bands, fs, as, ap, tolerances, scratch);
}

}  // namespace dsp
