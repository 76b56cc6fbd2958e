#include "dsp/polynomial_roots.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "dsp/quadratic.hpp"

namespace dsp {

using cplx = std::complex<double>;

namespace {

constexpr double kUnitRoundoff = std::numeric_limits<double>::epsilon() / 2.0;

// 1/d written out: the library's complex division guards against
// infinities and scales at every call, most of the iteration's time. The
// plain quotient is exact to rounding while |d|^2 stays within double's
// normal range; elsewhere the library's is used.
cplx reciprocal(cplx d) {
  const double s = d.real() * d.real() + d.imag() * d.imag();
  if (s > 1e-300 && s < 1e300) return {d.real() / s, -d.imag() / s};
  return 1.0 / d;
}

// The Newton correction p(x) / p'(x) at x, and whether |p(x)| has fallen
// within the rounding error of its own evaluation: then x is a root to the
// precision the arithmetic resolves, and further steps only wander.
struct Correction {
  cplx ratio;
  bool resolved = false;
};

// Horner's rule on p and p' at four points at once, on one coefficient
// array a[0..n]: c for points inside the unit circle, c reversed for w = 1/x
// outside them. The four chains are independent, so they fill the vector
// units and pipelines a single chain leaves idle (the evaluation is most
// of a pass). Beside the values runs the rounding bound of the value: each
// step v <- v z + a rounds by a few units of |v z| + |v|, carried on by the
// later multiplications, so |fl(v) - v| <= 8 u mu with mu <- mu |z| + |v|_1
// summed along the way (the 1-norm bounds the modulus from above, without
// a square root).
constexpr std::size_t kLanes = 4;
struct LaneValues {
  double vr[kLanes], vi[kLanes], dr[kLanes], di[kLanes], mu[kLanes];
};
void horner_lanes(const double* a, std::size_t n, const double (&zr)[kLanes], const double (&zi)[kLanes],
                  const double (&size)[kLanes], LaneValues& out) {
  double vr[kLanes], vi[kLanes], dr[kLanes], di[kLanes], mu[kLanes];
  for (std::size_t l = 0; l < kLanes; ++l) {
    vr[l] = a[0], vi[l] = 0.0, dr[l] = 0.0, di[l] = 0.0, mu[l] = 0.5 * std::fabs(a[0]);
  }
  for (std::size_t k = 1; k <= n; ++k) {
    const double ak = a[k];
    for (std::size_t l = 0; l < kLanes; ++l) {
      const double ndr = dr[l] * zr[l] - di[l] * zi[l] + vr[l];
      const double ndi = dr[l] * zi[l] + di[l] * zr[l] + vi[l];
      const double nvr = vr[l] * zr[l] - vi[l] * zi[l] + ak;
      const double nvi = vr[l] * zi[l] + vi[l] * zr[l];
      dr[l] = ndr, di[l] = ndi, vr[l] = nvr, vi[l] = nvi;
      mu[l] = mu[l] * size[l] + std::fabs(nvr) + std::fabs(nvi);
    }
  }
  for (std::size_t l = 0; l < kLanes; ++l) {
    out.vr[l] = vr[l], out.vi[l] = vi[l], out.dr[l] = dr[l], out.di[l] = di[l], out.mu[l] = mu[l];
  }
}

// The Newton correction from lane l's values: p / p' inside the unit
// circle; outside, with p(x) = x^n q(w), p / p' = x q / (n q - w q').
Correction lane_correction(const LaneValues& v, std::size_t l, cplx x, cplx w, bool outside, std::size_t n) {
  const cplx value(v.vr[l], v.vi[l]);
  const cplx derivative(v.dr[l], v.di[l]);
  const bool resolved = std::abs(value) <= 8.0 * kUnitRoundoff * v.mu[l];
  if (!outside) return {value * reciprocal(derivative), resolved};
  return {x * value * reciprocal(static_cast<double>(n) * value - w * derivative), resolved};
}

// sum over j in [begin, end) of 1 / (x - x_j), the real and imaginary
// parts of the roots held apart and summed in four lanes, which the
// compiler keeps in vector registers: the iteration's inner loop. A root
// met exactly gives a sum that is not finite, which the caller sees.
void add_repulsion(double xr, double xi, const double* re, const double* im, std::size_t begin,
                   std::size_t end, double (&sr)[4], double (&si)[4]) {
  std::size_t j = begin;
  for (; j + 4 <= end; j += 4) {
    for (std::size_t l = 0; l < 4; ++l) {
      const double dr = xr - re[j + l];
      const double di = xi - im[j + l];
      const double inverse = 1.0 / (dr * dr + di * di);
      sr[l] += dr * inverse;
      si[l] -= di * inverse;
    }
  }
  for (std::size_t l = 0; j < end; ++j, ++l) {
    const double dr = xr - re[j];
    const double di = xi - im[j];
    const double inverse = 1.0 / (dr * dr + di * di);
    sr[l] += dr * inverse;
    si[l] -= di * inverse;
  }
}

// The same sum with the library's guarded division, for the rare pass
// where two roots come within 1e-150 of each other.
cplx careful_repulsion(cplx x, const double* re, const double* im, std::size_t n, std::size_t skip) {
  cplx sum = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    if (j != skip) sum += reciprocal(x - cplx(re[j], im[j]));
  }
  return sum;
}

// First guesses on the circles of the Newton polygon: the upper convex hull
// of the points (j, log |a_j|), a_j the coefficient of x^j. An edge from j1
// to j2 says that about j2 - j1 roots have moduli near
// (|a_j1| / |a_j2|)^(1 / (j2 - j1)). Edges whose log-radii lie within 0.05
// of the run's first are taken as one circle: the taps of a window with
// its zeros all on the unit circle give hundreds of one-root edges between
// 0.98 and 1.02, a spiral of guesses that converges several times slower
// than the circle. The roots of a circle are spread evenly on it, each
// circle turned a little against the last and all off the real axis, whose
// symmetry would hold real guesses there.
std::vector<cplx> newton_polygon_guesses(std::span<const double> c) {
  const std::size_t n = c.size() - 1;
  // Hull over the powers j with a_j = c[n - j] != 0 (a_0 and a_n are).
  std::vector<std::size_t> hull;
  std::vector<double> level(n + 1, 0.0);
  for (std::size_t j = 0; j <= n; ++j) {
    const double a = std::fabs(c[n - j]);
    if (a == 0.0) continue;
    level[j] = std::log(a);
    // Drop the last corner while it lies on or below the chord to j.
    while (hull.size() >= 2) {
      const std::size_t j1 = hull[hull.size() - 2], j2 = hull.back();
      const double cross = (level[j2] - level[j1]) * static_cast<double>(j - j1) -
                           (level[j] - level[j1]) * static_cast<double>(j2 - j1);
      if (cross > 0.0) break;
      hull.pop_back();
    }
    hull.push_back(j);
  }
  // The log-radius of edge e, which grows along the hull (it is concave).
  const auto log_radius = [&](std::size_t e) {
    return (level[hull[e]] - level[hull[e + 1]]) / static_cast<double>(hull[e + 1] - hull[e]);
  };
  std::vector<cplx> x;
  x.reserve(n);
  for (std::size_t e = 0; e + 1 < hull.size();) {
    std::size_t f = e + 1;
    while (f + 1 < hull.size() && log_radius(f) - log_radius(e) <= 0.05) ++f;
    const std::size_t from = hull[e], m = hull[f] - from;
    const double radius = std::exp((level[from] - level[hull[f]]) / static_cast<double>(m));
    const double turn = 2.0 * std::numbers::pi * static_cast<double>(from) / static_cast<double>(n) + 0.4;
    for (std::size_t k = 0; k < m; ++k) {
      const double angle =
          2.0 * std::numbers::pi * (static_cast<double>(k) + 0.25) / static_cast<double>(m) + turn;
      x.push_back(std::polar(std::isfinite(radius) && radius > 0.0 ? radius : 1.0, angle));
    }
    e = f;
  }
  return x;
}

}  // namespace

std::vector<cplx> polynomial_roots(std::span<const double> coefficients) {
  std::size_t first = 0;
  while (first < coefficients.size() && coefficients[first] == 0.0) ++first;
  std::size_t end = coefficients.size();
  std::vector<cplx> roots;
  while (end > first + 1 && coefficients[end - 1] == 0.0) {
    --end;
    roots.emplace_back(0.0, 0.0);
  }
  if (end <= first + 1) return roots;
  double m = 0.0;
  for (std::size_t k = first; k < end; ++k) m = std::max(m, std::fabs(coefficients[k]));
  std::vector<double> c;
  for (std::size_t k = first; k < end; ++k) c.push_back(coefficients[k] / m);
  const std::size_t n = c.size() - 1;
  if (n <= 2) {
    for (const cplx& r : quadratic_roots(n == 2 ? c[0] : 0.0, c[n - 1], c[n])) roots.push_back(r);
    return roots;
  }
  const std::vector<cplx> guesses = newton_polygon_guesses(c);
  std::vector<double> re(n), im(n);
  for (std::size_t i = 0; i < n; ++i) re[i] = guesses[i].real(), im[i] = guesses[i].imag();
  // Each pass moves every root still open by the Aberth step
  // N / (1 - N sum_j 1/(x - x_j)), N the Newton correction, at once
  // taking the pass's newer positions of the others (Gauss-Seidel). A root
  // closes once its value is lost in its own rounding error (Bini's test),
  // its step falls to 1e-15 of it, or its steps, already below 1e-8 of it,
  // stop shrinking (by half at least from one pass to the next, where the
  // iteration converges cubically). A closed root leaves the iteration but
  // still repels the others. The zeros of a long FIR filter's stopband sit
  // on the unit circle so ill-conditioned that their steps wander at 1e-6
  // for good: the rounding test closes them where the step tests never did.
  std::vector<bool> done(n, false);
  std::vector<double> last_step(n, std::numeric_limits<double>::infinity());
  // The open roots inside the unit circle, then those outside, are taken
  // four at a time: their values are evaluated together (a root's own
  // value does not change until it moves), then they move one by one.
  const std::vector<double> reversed(c.rbegin(), c.rend());
  std::vector<std::size_t> open;
  for (int32_t pass = 0; pass < 500; ++pass) {
    bool moving = false;
    for (const bool outside : {false, true}) {
      open.clear();
      for (std::size_t i = 0; i < n; ++i) {
        if (!done[i] && (re[i] * re[i] + im[i] * im[i] > 1.0) == outside) open.push_back(i);
      }
      for (std::size_t start = 0; start < open.size(); start += kLanes) {
        const std::size_t count = std::min(kLanes, open.size() - start);
        double zr[kLanes], zi[kLanes], size[kLanes];
        // A short batch repeats its last root in the spare lanes.
        for (std::size_t l = 0; l < kLanes; ++l) {
          const std::size_t i = open[start + std::min(l, count - 1)];
          cplx z(re[i], im[i]);
          if (outside) z = reciprocal(z);
          zr[l] = z.real(), zi[l] = z.imag(), size[l] = std::abs(z);
        }
        LaneValues v;
        horner_lanes(outside ? reversed.data() : c.data(), n, zr, zi, size, v);
        for (std::size_t l = 0; l < count; ++l) {
          const std::size_t i = open[start + l];
          const cplx x(re[i], im[i]);
          const Correction newton = lane_correction(v, l, x, cplx(zr[l], zi[l]), outside, n);
          double sr[4] = {0.0, 0.0, 0.0, 0.0}, si[4] = {0.0, 0.0, 0.0, 0.0};
          add_repulsion(x.real(), x.imag(), re.data(), im.data(), 0, i, sr, si);
          add_repulsion(x.real(), x.imag(), re.data(), im.data(), i + 1, n, sr, si);
          cplx repulsion((sr[0] + sr[1]) + (sr[2] + sr[3]), (si[0] + si[1]) + (si[2] + si[3]));
          if (!std::isfinite(repulsion.real()) || !std::isfinite(repulsion.imag())) {
            repulsion = careful_repulsion(x, re.data(), im.data(), n, i);
          }
          // ratio / (1 - ratio * repulsion), the division written out too.
          const cplx step = newton.ratio * reciprocal(1.0 - newton.ratio * repulsion);
          if (!std::isfinite(step.real()) || !std::isfinite(step.imag())) {
            done[i] = true;
            continue;
          }
          const cplx moved = x - step;
          re[i] = moved.real(), im[i] = moved.imag();
          const double step_size = std::abs(step);
          const double scale = std::max(std::abs(moved), 1e-300);
          const bool stalled = step_size < 1e-8 * scale && step_size >= 0.5 * last_step[i];
          last_step[i] = step_size;
          if (newton.resolved || step_size <= 1e-15 * scale || stalled) {
            done[i] = true;
          } else {
            moving = true;
          }
        }
      }
    }
    if (!moving) break;
  }
  // A real polynomial's roots are real or conjugate pairs: a root within
  // rounding of the axis is put on it.
  for (std::size_t i = 0; i < n; ++i) {
    const cplx r(re[i], im[i]);
    roots.push_back(std::fabs(r.imag()) <= 1e-12 * std::abs(r) ? cplx(r.real(), 0.0) : r);
  }
  return roots;
}

}  // namespace dsp
